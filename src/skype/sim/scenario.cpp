/*
 * Turns a JSON scenario into a `Scenario`: client settings, the own user, the other users, and a
 * time-ordered timeline of events. `parseScenario` parses the bytes into an object and wraps it in
 * `Fields`, which carries the source name and a dotted place ("users[3].groups[1]") so that every
 * problem can be thrown as one `ScenarioError` reading "source: place: what". `readScenario` must
 * read the sections in a fixed order: client, then me, then users, then the timeline. The order
 * matters because timeline events are checked against a `HandleIndex` filled from me and the
 * users. `loadScenarioFile` and `demoScenario` only fetch the bytes, and `parseEvent` reads one
 * event on its own.
 */
#include "skype/sim/scenario.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace skype::sim {

namespace {

// Held as qint64 so they can be passed as `wholeNumber` bounds. `wholeNumber` also compares
// against them to pick its error message.
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
// 4294967295 fits in qint64 and is exact as a double, so the range test in `wholeNumber` is exact
// for seeds.
constexpr qint64 kSeedMax = std::numeric_limits<quint32>::max();
// Counted in UTF-16 code units, since `handleProblem` compares it with `QString::size`.
constexpr qsizetype kMaxHandleLength = 256;

// --- Field names ----------------------------------------------------------------------

constexpr QStringView kTopFields[] = {u"client", u"me", u"users", u"timeline"};

constexpr QStringView kClientFields[] = {
    u"version",  u"running", u"attachAttempts", u"permissionPrompt", u"statusTexts",
    u"failures", u"seed"};

constexpr QStringView kFailureFields[] = {u"member", u"number", u"description", u"probability"};

// The own user has a profile but no contact-list fields (relation, groups, a local
// display name, a behaviour).
constexpr QStringView kMeFields[] = {u"handle",    u"fullName",    u"moodText",    u"status",
                                     u"about",     u"city",        u"province",    u"country",
                                     u"phoneHome", u"phoneMobile", u"phoneOffice", u"homepage",
                                     u"birthday",  u"sex",         u"language"};

// Unlike `kMeFields`, these include the contact-list fields that `readUser` reads on top of the
// shared profile.
constexpr QStringView kUserFields[] = {u"handle",      u"fullName",  u"displayName", u"status",
                                       u"moodText",    u"about",     u"city",        u"province",
                                       u"country",     u"phoneHome", u"phoneMobile", u"phoneOffice",
                                       u"homepage",    u"birthday",  u"sex",         u"language",
                                       u"authBuddies", u"relation",  u"groups",      u"behaviour"};

// Every field any event may have; a field outside its kind's set but in this one gets
// a more helpful message than "unknown field".
constexpr QStringView kAnyEventFields[] = {u"event",    u"at",        u"from",   u"user",
                                           u"body",     u"status",    u"number", u"description",
                                           u"callType", u"hideCaller"};

// Each value is a distinct power of two, so a kind's required and optional sets can be OR'ed
// together and tested with `&`.
enum EventField : unsigned {
    kFrom = 1,
    kUser = 2,
    kBody = 4,
    kStatus = 8,
    kNumber = 16,
    kDescription = 32,
    kCallType = 64,
    kHideCaller = 128,
};

// `fields` lists what `readEvent` insists on. `optional` lists fields that keep the `SimEvent`
// defaults when left out. A field in neither set is rejected by `checkEventFields`.
struct EventKindInfo {
    QStringView name;
    SimEvent::Kind kind;
    unsigned fields;    // EventField bits, required
    unsigned optional;  // EventField bits that may be left out
};

// Searched linearly by the exact, case-sensitive name in `readEventKind`. For example, "call"
// requires `from` and may add `callType` and `hideCaller`.
constexpr EventKindInfo kEventKinds[] = {
    {u"message", SimEvent::Kind::Message, kFrom | kBody, 0},
    {u"fileMessage", SimEvent::Kind::FileMessage, kFrom | kBody, 0},
    {u"status", SimEvent::Kind::Status, kUser | kStatus, 0},
    {u"call", SimEvent::Kind::Call, kFrom, kCallType | kHideCaller},
    {u"callStatus", SimEvent::Kind::CallStatus, kFrom | kStatus, 0},
    {u"authRequest", SimEvent::Kind::AuthRequest, kFrom, 0},
    {u"authorize", SimEvent::Kind::Authorize, kFrom, 0},
    {u"fileTransfer", SimEvent::Kind::FileTransfer, kStatus, 0},
    {u"error", SimEvent::Kind::Error, kNumber | kDescription, 0},
};

struct RelationName {
    QStringView name;
    Relation relation;
};

// Only consulted when a `relation` field is present. Without one, `readRelation` returns Friend.
constexpr RelationName kRelations[] = {
    {u"friend", Relation::Friend},     {u"pending", Relation::Pending},
    {u"waiting", Relation::Waiting},   {u"blocked", Relation::Blocked},
    {u"stranger", Relation::Stranger},
};

// The empty entry lets an absent field pass, because `Fields::text` returns an empty string both
// for "" and for a missing key.
constexpr QStringView kBehaviours[] = {u"", u"echo", u"callback", u"answer"};

// As with behaviours, the leading "" accepts both a missing `sex` and an explicit "".
constexpr QStringView kSexes[] = {u"", u"female", u"male"};

bool contains(std::span<const QStringView> names, QStringView name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Adds no escaping, so a name containing a quote shows as is.
QString quoted(QStringView text) {
    return u'"' + text.toString() + u'"';
}

// "\"a\", \"b\" or \"c\"" for messages.
QString oneOf(std::span<const QStringView> names) {
    // Trace for `kSexes`: at i=1 it appends ", ", and at i=2 (the last, since 2+1==3) it appends "
    // or ", giving "\"\", \"female\" or \"male\"". A single name gets no separator.
    QString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        }
        text += quoted(names[i]);
    }
    return text;
}

// --- Errors --------------------------------------------------------------------------

QString joinPlace(const QString& place, QStringView key) {
    // Top-level keys have an empty place, so they appear as "client" rather than ".client".
    return place.isEmpty() ? key.toString() : place + u'.' + key.toString();
}

QString indexed(const QString& place, qsizetype index) {
    return place + u'[' + QString::number(index) + u']';
}

// `source` is empty for a lone event from the control channel.
[[noreturn]] void throwAt(const QString& source, const QString& place, const QString& what) {
    // Example: source "a.json", place "users[3].handle" and what "missing" give "a.json:
    // users[3].handle: missing". An empty place drops its part along with the separator.
    const QString located = place.isEmpty() ? what : place + QStringLiteral(": ") + what;
    throw ScenarioError(source.isEmpty() ? located : source + QStringLiteral(": ") + located);
}

// A handle is a user's identity and appears in spoken and typed commands: no spaces,
// no control characters, no broken UTF-16.
std::optional<QString> handleProblem(const QString& handle) {
    // The cheap checks run first, so an overlong handle is rejected before its characters are
    // scanned.
    if (handle.isEmpty()) {
        return QStringLiteral("expected a non-empty handle");
    }
    if (handle.size() > kMaxHandleLength) {
        return QStringLiteral("handle longer than %1 characters").arg(kMaxHandleLength);
    }
    if (!QStringView(handle).isValidUtf16()) {
        return QStringLiteral("handle is not valid text");
    }
    for (const QChar c : handle) {
        // `isSpace` also matches non-ASCII spaces such as U+00A0. `Other_Control` covers the C0
        // and C1 control ranges.
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            return QStringLiteral("handle contains a space or control character");
        }
    }
    return std::nullopt;
}

// --- Reading one JSON object ---------------------------------------------------------

enum class Need { Optional, Required };

// The fields of one JSON object, with its place ("users[3]") for messages.
class Fields {
  public:
    // Keeps only a pointer to `source`, so the string passed in must live as long as this object
    // and every `Fields` derived from it.
    Fields(const QString& source, QJsonObject object, QString place)
        : source_(&source), object_(std::move(object)), place_(std::move(place)) {}

    const QJsonObject& json() const { return object_; }
    const QString& place() const { return place_; }
    QString placeOf(QStringView key) const { return joinPlace(place_, key); }
    bool has(QStringView key) const { return object_.contains(key); }

    [[noreturn]] void fail(QStringView key, const QString& what) const {
        failAt(placeOf(key), what);
    }

    // For a place deeper in this object ("users[3].groups[1]").
    [[noreturn]] void failAt(const QString& place, const QString& what) const {
        throwAt(*source_, place, what);
    }

    // Every key must be one of `known`; a key differing only in case is named in the message.
    void allowOnly(std::span<const QStringView> known) const {
        // Stops at the first key not in `known`, because `fail` throws. Keys that appear in
        // `known` are skipped without further checks.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            const QString key = it.key();
            if (contains(known, key)) {
                continue;
            }
            // Example: a key "Handle" among user fields gives "unknown field (did you mean
            // \"handle\"?)".
            const auto sameLetters = std::find_if(known.begin(), known.end(), [&](QStringView k) {
                return k.compare(key, Qt::CaseInsensitive) == 0;
            });
            fail(
                key,
                sameLetters == known.end()
                    ? QStringLiteral("unknown field")
                    : QStringLiteral("unknown field (did you mean %1?)").arg(quoted(*sameLetters)));
        }
    }

    // A key present with JSON null is still returned, so the typed readers reject it with a type
    // message rather than treating it as absent.
    std::optional<QJsonValue> find(QStringView key, Need need) const {
        const auto it = object_.constFind(key);
        if (it != object_.constEnd()) {
            return it.value();
        }
        if (need == Need::Required) {
            fail(key, QStringLiteral("missing"));
        }
        return std::nullopt;
    }

    // Absent and "" both come back as an empty `QString`, so callers cannot tell them apart.
    QString text(QStringView key, Need need = Need::Optional) const {
        const auto value = find(key, need);
        if (!value) {
            return {};
        }
        if (!value->isString()) {
            fail(key, QStringLiteral("expected a string"));
        }
        return value->toString();
    }

    // Always required, and validated by `handleProblem`, so the message is placed at the key
    // itself, e.g. "users[0].handle: handle is not valid text".
    QString handle(QStringView key) const {
        QString value = text(key, Need::Required);
        if (const auto problem = handleProblem(value)) {
            fail(key, *problem);
        }
        return value;
    }

    bool flag(QStringView key, bool fallback) const {
        const auto value = find(key, Need::Optional);
        if (!value) {
            return fallback;
        }
        if (!value->isBool()) {
            fail(key, QStringLiteral("expected true or false"));
        }
        return value->toBool();
    }

    // An integral JSON number from `minimum` to `maximum`.
    qint64 wholeNumber(QStringView key, qint64 fallback, qint64 minimum, qint64 maximum,
                       Need need = Need::Optional) const {
        const auto value = find(key, need);
        if (!value) {
            return fallback;
        }
        const double number = value->toDouble();
        const bool integral = value->isDouble() && std::floor(number) == number;
        // The bounds are compared as doubles. The int and seed limits convert to double exactly,
        // so the test is exact at the edges.
        if (integral && number >= static_cast<double>(minimum) &&
            number <= static_cast<double>(maximum)) {
            return static_cast<qint64>(number);
        }
        // The message depends on the range. With the full int range, 1.5 gives "expected an
        // integer", but 3e10 falls through to "from -2147483648 to 2147483647". With 0..INT_MAX,
        // both -1 and 1.5 give "0 or more". A seed gives "from 0 to 4294967295".
        if (!integral && minimum == kIntMin && maximum == kIntMax) {
            fail(key, QStringLiteral("expected an integer"));
        }
        if (maximum == kIntMax && minimum == 0) {
            fail(key, QStringLiteral("expected an integer of 0 or more"));
        }
        fail(key, QStringLiteral("expected an integer from %1 to %2").arg(minimum).arg(maximum));
    }

    // The range check keeps the value within int, so the narrowing cast does not change it.
    int integer(QStringView key, int fallback, Need need = Need::Optional) const {
        return static_cast<int>(wholeNumber(key, fallback, kIntMin, kIntMax, need));
    }

    // Absent counts as 0 whatever the caller's current value. For example, `readClient` sets
    // `attachAttempts` to 0 when the field is missing.
    int count(QStringView key, Need need = Need::Optional) const {
        return static_cast<int>(wholeNumber(key, 0, 0, kIntMax, need));
    }

    // A missing key yields an empty object, so `child()` of a missing section reads every field as
    // absent and falls back to defaults.
    QJsonObject object(QStringView key) const {
        const auto value = find(key, Need::Optional);
        if (value && !value->isObject()) {
            fail(key, QStringLiteral("expected an object"));
        }
        return value ? value->toObject() : QJsonObject{};
    }

    // An object field, absent as an empty object.
    Fields child(QStringView key) const { return Fields(*source_, object(key), placeOf(key)); }

    QJsonArray array(QStringView key) const {
        const auto value = find(key, Need::Optional);
        if (value && !value->isArray()) {
            fail(key, QStringLiteral("expected an array"));
        }
        return value ? value->toArray() : QJsonArray{};
    }

    // The objects of an array field, each with its place ("users[3]").
    QList<Fields> objects(QStringView key) const {
        // Each element must be an object. The n-th one is placed as "key[n]" so later errors point
        // into the array.
        const QJsonArray items = array(key);
        QList<Fields> result;
        result.reserve(items.size());
        const QString where = placeOf(key);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonValue item = items.at(i);
            if (!item.isObject()) {
                failAt(indexed(where, i), QStringLiteral("expected an object"));
            }
            result.append(Fields(*source_, item.toObject(), indexed(where, i)));
        }
        return result;
    }

  private:
    // A raw pointer, so copies of `Fields`, as `objects()` and `child()` make, stay cheap and
    // share one source name.
    const QString* source_;  // outlives every Fields of one parse
    QJsonObject object_;
    QString place_;
};

// --- Client and users ----------------------------------------------------------------

QMap<int, QString> defaultStatusTexts() {
    // Installed by `readScenario` before the client is read, so they stand unless `statusTexts` is
    // given.
    return {{-1, QStringLiteral("Unknown")},      {0, QStringLiteral("Offline")},
            {1, QStringLiteral("Online")},        {2, QStringLiteral("Away")},
            {3, QStringLiteral("Not Available")}, {4, QStringLiteral("Do Not Disturb")},
            {5, QStringLiteral("Invisible")},     {6, QStringLiteral("Skype Me")}};
}

// Keys are online-status numbers written as JSON text: "-1", "0", ... exactly as
// QString::number writes them, so "01" and "+1" cannot stand for the same status.
QMap<int, QString> readStatusTexts(const Fields& client) {
    const QJsonObject object = client.object(u"statusTexts");
    const QString where = client.placeOf(u"statusTexts");
    QMap<int, QString> texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        bool ok = false;
        // The round trip through `QString::number` rejects other spellings of the same number.
        // Example: "01" parses to 1, `number` writes "1", and since "1" != "01" the key fails.
        const int number = key.toInt(&ok);
        if (!ok || QString::number(number) != key) {
            client.failAt(joinPlace(where, key), QStringLiteral("key is not an integer"));
        }
        if (!it.value().isString()) {
            client.failAt(joinPlace(where, key), QStringLiteral("expected a string"));
        }
        // A given `statusTexts` object replaces the whole default map, so a status left out of it
        // has no text.
        texts.insert(number, it.value().toString());
    }
    return texts;
}

Failure readFailure(const Fields& fields) {
    fields.allowOnly(kFailureFields);
    Failure failure;
    failure.member = fields.text(u"member", Need::Required);
    // `text` returns "" both for "" and for a non-string-free empty value, so this check is what
    // stops an empty member name.
    if (failure.member.isEmpty()) {
        fields.fail(u"member", QStringLiteral("expected a member name"));
    }
    // Absent means error number 0.
    failure.number = fields.integer(u"number", 0);
    failure.description = fields.text(u"description");
    if (const auto value = fields.find(u"probability", Need::Optional)) {
        // The -1 fallback and the negated range test make any non-number or out-of-range value
        // fail. `probability` stays at the `Failure` default when the field is absent.
        const double probability = value->toDouble(-1.0);
        if (!value->isDouble() || !(probability >= 0.0 && probability <= 1.0)) {
            fields.fail(u"probability", QStringLiteral("expected a number from 0 to 1"));
        }
        failure.probability = probability;
    }
    return failure;
}

// Fields left out keep the `Scenario` defaults, except `attachAttempts`, which goes to 0 through
// `count`. Failures are appended in document order.
void readClient(const Fields& client, Scenario& scenario) {
    client.allowOnly(kClientFields);
    if (client.has(u"version")) {
        scenario.version = client.text(u"version");
    }
    scenario.running = client.flag(u"running", scenario.running);
    scenario.attachAttempts = client.count(u"attachAttempts");
    scenario.permissionPrompt = client.flag(u"permissionPrompt", scenario.permissionPrompt);
    if (client.has(u"statusTexts")) {
        scenario.statusTexts = readStatusTexts(client);
    }
    for (const Fields& failure : client.objects(u"failures")) {
        scenario.failures.append(readFailure(failure));
    }
    // The fallback is the current seed, so an absent `seed` keeps the default. The 0..kSeedMax
    // range makes the cast to quint32 keep the value.
    scenario.seed = static_cast<quint32>(client.wholeNumber(u"seed", scenario.seed, 0, kSeedMax));
}

// A calendar date written as ISO 8601 ("1985-04-12"), or empty for none.
QString readBirthday(const Fields& fields) {
    const QString text = fields.text(u"birthday");
    // `isValid` also rejects dates that do not exist, such as "2023-02-30". Only "" means no
    // birthday.
    if (!text.isEmpty() && !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid()) {
        fields.fail(u"birthday", QStringLiteral("expected a date as YYYY-MM-DD, or \"\""));
    }
    return text;
}

// The profile fields the own user shares with the others.
void readProfile(const Fields& fields, ScenarioUser& user) {
    // A handle is always required, even for the own user. `status` keeps the `ScenarioUser`
    // default when left out.
    user.handle = fields.handle(u"handle");
    user.fullName = fields.text(u"fullName");
    user.status = fields.integer(u"status", user.status);
    user.moodText = fields.text(u"moodText");
    user.about = fields.text(u"about");
    user.city = fields.text(u"city");
    user.province = fields.text(u"province");
    user.country = fields.text(u"country");
    user.phoneHome = fields.text(u"phoneHome");
    user.phoneMobile = fields.text(u"phoneMobile");
    user.phoneOffice = fields.text(u"phoneOffice");
    user.homepage = fields.text(u"homepage");
    user.birthday = readBirthday(fields);
    user.sex = fields.text(u"sex");
    if (!contains(kSexes, user.sex)) {
        fields.fail(u"sex", QStringLiteral("expected %1").arg(oneOf(kSexes)));
    }
    user.language = fields.text(u"language");
}

// Absent means Friend. A present "" or a non-string is not treated as absent: the first matches no
// name, and the second fails in `text`.
Relation readRelation(const Fields& fields) {
    if (!fields.has(u"relation")) {
        return Relation::Friend;
    }
    const QString name = fields.text(u"relation");
    for (const RelationName& known : kRelations) {
        if (known.name == name) {
            return known.relation;
        }
    }
    // Builds the name list only on this error path, to list the valid choices in the message.
    QStringView names[std::size(kRelations)];
    std::transform(std::begin(kRelations), std::end(kRelations), names,
                   [](const RelationName& r) { return r.name; });
    fields.fail(u"relation", QStringLiteral("expected %1").arg(oneOf(names)));
}

// An absent `groups` gives no groups. Each entry must be a non-empty string, and a bad entry is
// placed as "users[3].groups[1]".
QStringList readGroups(const Fields& fields) {
    const QJsonArray items = fields.array(u"groups");
    QStringList groups;
    groups.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue item = items.at(i);
        if (!item.isString() || item.toString().isEmpty()) {
            fields.failAt(indexed(fields.placeOf(u"groups"), i),
                          QStringLiteral("expected a group name"));
        }
        groups.append(item.toString());
    }
    return groups;
}

// `allowOnly` runs first, so a misspelt field is reported before any value errors the other fields
// might have.
ScenarioUser readUser(const Fields& fields) {
    fields.allowOnly(kUserFields);
    ScenarioUser user;
    readProfile(fields, user);
    user.displayName = fields.text(u"displayName");
    user.authBuddies = fields.count(u"authBuddies");
    user.relation = readRelation(fields);
    user.groups = readGroups(fields);
    user.behaviour = fields.text(u"behaviour");
    if (!contains(kBehaviours, user.behaviour)) {
        fields.fail(u"behaviour", QStringLiteral("expected %1").arg(oneOf(kBehaviours)));
    }
    return user;
}

// Case-folded handle -> where it is defined, so duplicates and timeline references are
// found in constant time, whatever the number of users.
class HandleIndex {
  public:
    struct Entry {
        QString place;   // "me" or "users[3]"
        QString handle;  // as the user list spells it
    };

    void add(const Fields& fields, const QString& handle) {
        // Case folding makes "Alice" and "alice" the same identity, both for duplicate checks and
        // for timeline lookups.
        const QString folded = handle.toCaseFolded();
        const auto it = entries_.constFind(folded);
        if (it != entries_.constEnd()) {
            // Example: "users[2].handle: \"bob\" repeats the handle of users[0]". Since `me` is
            // added first, a user copying the own handle is told it repeats "me".
            fields.fail(
                u"handle",
                QStringLiteral("%1 repeats the handle of %2").arg(quoted(handle), it->place));
        }
        // Keeps the user list's spelling so `resolveHandle` can normalise timeline references to
        // it.
        entries_.insert(folded, {fields.place(), handle});
    }

    // Returns a pointer into the hash, which `resolveHandle` uses right away, before any further
    // `add`.
    const Entry* find(const QString& handle) const {
        const auto it = entries_.constFind(handle.toCaseFolded());
        return it == entries_.constEnd() ? nullptr : &*it;
    }

  private:
    QHash<QString, Entry> entries_;
};

// --- Events --------------------------------------------------------------------------

const EventKindInfo& readEventKind(const Fields& fields) {
    const QString name = fields.text(u"event", Need::Required);
    for (const EventKindInfo& info : kEventKinds) {
        if (info.name == name) {
            return info;
        }
    }
    fields.fail(u"event", QStringLiteral("unknown event %1").arg(quoted(name)));
}

// The fields an event of this kind may have.
QList<QStringView> eventFields(const EventKindInfo& info, bool inTimeline) {
    // Example: a "call" event in the timeline allows event, at, from, callType and hideCaller.
    // Outside the timeline, `at` is dropped.
    QList<QStringView> names{u"event"};
    if (inTimeline) {
        names.append(u"at");
    }
    const std::pair<EventField, QStringView> byBit[] = {
        {kFrom, u"from"},         {kUser, u"user"},
        {kBody, u"body"},         {kStatus, u"status"},
        {kNumber, u"number"},     {kDescription, u"description"},
        {kCallType, u"callType"}, {kHideCaller, u"hideCaller"}};
    for (const auto& [bit, name] : byBit) {
        if ((info.fields | info.optional) & bit) {
            names.append(name);
        }
    }
    return names;
}

// Picks the most helpful message for each stray key. `at` outside the timeline, and a field that
// belongs to another kind, each get their own wording. Anything else goes to `allowOnly`, which
// reports this key as unknown (with a case hint), because every key before it was allowed.
void checkEventFields(const Fields& fields, const EventKindInfo& info, bool inTimeline) {
    const QList<QStringView> allowed = eventFields(info, inTimeline);
    for (auto it = fields.json().begin(); it != fields.json().end(); ++it) {
        const QString key = it.key();
        if (allowed.contains(key)) {
            continue;
        }
        if (key == u"at") {
            fields.fail(key, QStringLiteral("allowed only in the timeline"));
        }
        if (contains(kAnyEventFields, key)) {
            fields.fail(key, QStringLiteral("not a field of a %1 event").arg(quoted(info.name)));
        }
        fields.allowOnly({allowed.constData(), static_cast<std::size_t>(allowed.size())});
    }
}

// The kind is read first because it decides which fields are allowed and required. Field checks
// come before any values are read.
SimEvent readEvent(const Fields& fields, bool inTimeline) {
    const EventKindInfo& info = readEventKind(fields);
    checkEventFields(fields, info, inTimeline);
    SimEvent event;
    event.kind = info.kind;
    if (inTimeline) {
        // Timeline times are whole numbers from 0 to INT_MAX.
        event.at = static_cast<int>(fields.wholeNumber(u"at", 0, 0, kIntMax, Need::Required));
    }
    // `from` and `user` both land in `handle`. No kind in `kEventKinds` requires both.
    if (info.fields & kFrom) {
        event.handle = fields.handle(u"from");
    }
    if (info.fields & kUser) {
        event.handle = fields.handle(u"user");
    }
    if (info.fields & kBody) {
        event.body = fields.text(u"body", Need::Required);
    }
    if (info.fields & kStatus) {
        event.status = fields.integer(u"status", 0, Need::Required);
    }
    if (info.fields & kNumber) {
        event.number = fields.integer(u"number", 0, Need::Required);
    }
    if (info.fields & kDescription) {
        event.description = fields.text(u"description", Need::Required);
    }
    // Optional fields start from the `SimEvent` defaults, so a left-out `callType` or `hideCaller`
    // keeps them.
    if (info.optional & kCallType) {
        event.callType = fields.integer(u"callType", event.callType);
    }
    if (info.optional & kHideCaller) {
        event.hideCaller = fields.flag(u"hideCaller", event.hideCaller);
    }
    return event;
}

// Checks the user a timeline event names and spells the handle as the user list does.
// Only a status change may name the own user: messages, calls and requests come from others.
void resolveHandle(const Fields& fields, const HandleIndex& handles, SimEvent& event) {
    // These two kinds carry no handle, so they skip the lookup.
    if (event.kind == SimEvent::Kind::FileTransfer || event.kind == SimEvent::Kind::Error) {
        return;
    }
    const bool isStatus = event.kind == SimEvent::Kind::Status;
    // Errors are placed at the field the handle came from: `user` for status changes and `from`
    // for everything else.
    const QString place = fields.placeOf(isStatus ? u"user" : u"from");
    const HandleIndex::Entry* entry = handles.find(event.handle);
    if (!entry) {
        fields.failAt(place, QStringLiteral("unknown handle %1").arg(quoted(event.handle)));
    }
    if (!isStatus && entry->place == u"me") {
        fields.failAt(place, QStringLiteral("the own user cannot be the sender"));
    }
    // Example: a timeline "BOB" matches the user listed as "bob" and is rewritten to "bob".
    event.handle = entry->handle;
}

// Reads the timeline and orders it by time (events at the same time keep their order).
QList<SimEvent> readTimeline(const Fields& top, const HandleIndex& handles) {
    // Each event is checked and resolved in document order before sorting, so error places keep
    // their original indices.
    const QList<Fields> items = top.objects(u"timeline");
    QList<SimEvent> timeline;
    timeline.reserve(items.size());
    for (const Fields& fields : items) {
        SimEvent event = readEvent(fields, true);
        resolveHandle(fields, handles, event);
        timeline.append(std::move(event));
    }
    // A stable sort keeps document order among equal times. For example, `at` values 5, 0, 5
    // become 0, then the first 5, then the second 5.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const SimEvent& a, const SimEvent& b) { return a.at < b.at; });
    return timeline;
}

// --- The whole document --------------------------------------------------------------

// "line L, column C" of a byte offset; the column counts characters (UTF-16 code units),
// not bytes.
QString textPosition(const QByteArray& json, qsizetype offset) {
    // Clamped so that an offset past the end of the input still yields a position.
    offset = std::clamp<qsizetype>(offset, 0, json.size());
    const QByteArrayView before(json.constData(), offset);
    // Lines are 1-based: counting the newlines before the offset and adding one gives the line of
    // the offset.
    const qsizetype line = before.count('\n') + 1;
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    // Decoding the line's prefix makes the column count UTF-16 code units. For example, a two-byte
    // "é" before the error adds one column, not two.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lineText = decoder(before.sliced(lineStart));
    // A UTF-8 byte-order mark decodes to U+FEFF at the start of the first line. It is removed so
    // the column matches what an editor shows.
    if (line == 1 && lineText.startsWith(QChar::ByteOrderMark)) {
        lineText.remove(0, 1);
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(lineText.size() + 1);
}

QJsonObject readDocument(const QByteArray& json, const QString& source) {
    // Saved as "Unicode" by a Windows editor; the parser would only say "illegal value".
    if (json.startsWith("\xFF\xFE") || json.startsWith("\xFE\xFF")) {
        throwAt(source, {}, QStringLiteral("the text is UTF-16; save it as UTF-8"));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throwAt(source, textPosition(json, error.offset), error.errorString());
    }
    // Valid JSON such as an array or a number is still rejected, because every section is looked
    // up by key.
    if (!document.isObject()) {
        throwAt(source, QStringLiteral("top level"), QStringLiteral("expected an object"));
    }
    return document.object();
}

// The users must be read before the timeline, which resolves its handles against the index they
// fill.
Scenario readScenario(const Fields& top) {
    top.allowOnly(kTopFields);
    Scenario scenario;
    // The defaults are set before `readClient`, which keeps them unless `statusTexts` is given.
    scenario.statusTexts = defaultStatusTexts();
    readClient(top.child(u"client"), scenario);

    // Needed because `child` treats a missing section as empty, which would otherwise give the
    // less direct "me.handle: missing".
    if (!top.has(u"me")) {
        top.fail(u"me", QStringLiteral("missing"));
    }
    const Fields me = top.child(u"me");
    me.allowOnly(kMeFields);
    readProfile(me, scenario.me);

    HandleIndex handles;
    // The own user is indexed first, so `resolveHandle` can tell it apart by the place "me".
    handles.add(me, scenario.me.handle);
    const QList<Fields> users = top.objects(u"users");
    scenario.users.reserve(users.size());
    for (const Fields& fields : users) {
        ScenarioUser user = readUser(fields);
        handles.add(fields, user.handle);
        scenario.users.append(std::move(user));
    }
    scenario.timeline = readTimeline(top, handles);
    return scenario;
}

}  // namespace

// The root has an empty place, so top-level keys appear bare in messages.
Scenario parseScenario(const QByteArray& json, const QString& sourceName) {
    const QJsonObject root = readDocument(json, sourceName);
    return readScenario(Fields(sourceName, root, QString()));
}

Scenario loadScenarioFile(const QString& path) {
    // These checks run before opening so that a missing path, a folder or a device gets its own
    // message instead of a generic open error.
    const QFileInfo info(path);
    if (!info.exists()) {
        throwAt(path, {}, QStringLiteral("no such file"));
    }
    if (info.isDir()) {
        throwAt(path, {}, QStringLiteral("is a folder, not a scenario file"));
    }
    if (!info.isFile()) {
        throwAt(path, {}, QStringLiteral("not a regular file"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwAt(path, {}, QStringLiteral("cannot open: %1").arg(file.errorString()));
    }
    const QString tooLarge =
        QStringLiteral("larger than the limit of %1 bytes").arg(kMaxScenarioBytes);
    // Rejects an oversized file before reading it.
    if (file.size() > kMaxScenarioBytes) {
        throwAt(path, {}, tooLarge);
    }
    // Read one byte past the limit in case the file grew since its size was taken.
    const QByteArray bytes = file.read(kMaxScenarioBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        throwAt(path, {}, QStringLiteral("cannot read: %1").arg(file.errorString()));
    }
    // Catches a file that grew past the limit after the size check, since the read took one byte
    // more than allowed.
    if (bytes.size() > kMaxScenarioBytes) {
        throwAt(path, {}, tooLarge);
    }
    return parseScenario(bytes, path);
}

Scenario demoScenario() {
    const QString source = QStringLiteral("demo.json");
    // A Qt resource path, so the scenario is compiled into the program rather than read from disk.
    QFile file(QStringLiteral(":/skype/sim/demo.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        throwAt(source, {}, QStringLiteral("the bundled scenario is missing"));
    }
    return parseScenario(file.readAll(), source);
}

SimEvent parseEvent(const QJsonObject& object, const QString& where, bool inTimeline) {
    // A named local rather than a temporary, because `Fields` keeps a pointer to it, and it
    // outlives the whole `readEvent` call.
    const QString noSource;
    return readEvent(Fields(noSource, object, where), inTimeline);
}

}  // namespace skype::sim
