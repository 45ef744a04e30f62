/*
 * Tests the scenario reader. parseScenario turns JSON bytes into a Scenario of client settings,
 * the own user, contacts and a timeline; parseEvent reads a single event, as the control channel
 * does; loadScenarioFile checks a path before reading it; demoScenario supplies the bundled
 * scenario. Refusals arrive as ScenarioError, whose message gives the source name, the place in
 * the document and the fault. errorOf, controlErrorOf and loadError turn that into a string, or
 * "(accepted)", for exact comparison. The tests check the demo's content, a table of refused
 * inputs, the defaults, every field and the checks on files.
 */
#include "skype/sim/scenario.h"

#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace sim = skype::sim;
using sim::Relation;
using sim::SimEvent;

namespace {

// Builds QStrings from the UTF-8 literals that the expectations with Czech letters use.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The message a bad scenario is refused with, or "(accepted)".
QString errorOf(const QByteArray& json) {
    try {
        // "t.json" is only the name put in front of each message; nothing is read from disk.
        sim::parseScenario(json, QStringLiteral("t.json"));
    } catch (const sim::ScenarioError& error) {
        return error.message();
    }
    return QStringLiteral("(accepted)");
}

// The message a control-channel event is refused with, or "(accepted)".
QString controlErrorOf(const QByteArray& json) {
    try {
        // fromJson gives an empty object for text that is not JSON, so each input here must be
        // valid JSON for the message to be about the event.
        sim::parseEvent(QJsonDocument::fromJson(json).object(), QStringLiteral("control"), false);
    } catch (const sim::ScenarioError& error) {
        return error.message();
    }
    return QStringLiteral("(accepted)");
}

// A scenario with one user and one timeline event, for cases that change one of them.
QByteArray withUser(const QByteArray& userFields) {
    // The fields follow "handle": "jana", inside the user's object, so a case can also close it
    // and open a second user, as "handle with a space" does.
    return R"({"me": {"handle": "karel"}, "users": [{"handle": "jana", )" + userFields + "}]}";
}

QByteArray withEvent(const QByteArray& event) {
    // One contact, jana, so events from "jana" resolve and any other name is an unknown handle;
    // karel is the own user.
    return R"({"me": {"handle": "karel"}, "users": [{"handle": "jana"}], "timeline": [)" + event +
           "]}";
}

QByteArray withClient(const QByteArray& client) {
    return R"({"me": {"handle": "karel"}, "client": )" + client + "}";
}

// --- The bundled demo ------------------------------------------------------------------

int countUsers(const sim::Scenario& scenario, auto predicate) {
    return static_cast<int>(std::count_if(scenario.users.begin(), scenario.users.end(), predicate));
}

QString nameOf(const sim::ScenarioUser& user) {
    // The display name wins; with both names empty the user has no name to show.
    return user.displayName.isEmpty() ? user.fullName : user.displayName;
}

TEST(ScenarioDemo, ParsesAndHoldsTheCasesTheProgramMustHandle) {
    const sim::Scenario demo = sim::demoScenario();

    EXPECT_EQ(demo.me.handle, "karel.dvorak");
    EXPECT_EQ(demo.me.fullName, utf8("Karel Dvořák"));
    EXPECT_EQ(demo.attachAttempts, 0);  // access at once: the demo starts quickly
    // The Czech client's own misspelling, which the program corrects when speaking.
    EXPECT_EQ(demo.statusTexts.value(2), utf8("Neprítomný"));
    // Eight entries, the same number as the defaults in AbsentFieldsTakeTheDefaults.
    EXPECT_EQ(demo.statusTexts.size(), 8);
    EXPECT_TRUE(demo.failures.isEmpty());
    ASSERT_GE(demo.users.size(), 20);

    // Each relation other than Friend must appear at least once.
    for (const Relation relation :
         {Relation::Blocked, Relation::Waiting, Relation::Pending, Relation::Stranger}) {
        EXPECT_GE(countUsers(demo, [&](const auto& u) { return u.relation == relation; }), 1)
            << static_cast<int>(relation);
    }
    for (const char* behaviour : {"echo", "answer", "callback"}) {
        EXPECT_GE(countUsers(demo, [&](const auto& u) { return u.behaviour == behaviour; }), 1)
            << behaviour;
    }
    // At least one user has no name at all, and at least one has a display name that differs from
    // the full name.
    EXPECT_GE(countUsers(demo, [](const auto& u) { return nameOf(u).isEmpty(); }), 1);
    EXPECT_GE(countUsers(demo,
                         [](const auto& u) {
                             return !u.displayName.isEmpty() && !u.fullName.isEmpty() &&
                                    u.displayName != u.fullName;
                         }),
              1);

    QSet<int> friendStatuses;
    QSet<QString> groups;
    QSet<QString> fivePrefixes;
    bool sharedPrefix = false;
    for (const sim::ScenarioUser& user : demo.users) {
        if (user.relation == Relation::Friend) {
            friendStatuses.insert(user.status);
        }
        for (const QString& group : user.groups) {
            groups.insert(group);
        }
        // Names are compared case-folded on their first five characters; a prefix already seen for
        // an earlier user sets sharedPrefix.
        if (nameOf(user).size() >= 5) {
            const QString prefix = nameOf(user).left(5).toCaseFolded();
            sharedPrefix = sharedPrefix || fivePrefixes.contains(prefix);
            fivePrefixes.insert(prefix);
        }
    }
    EXPECT_TRUE(sharedPrefix) << "two names must share their first five letters";
    // Friends must cover statuses 0 to 5 and no others.
    EXPECT_EQ(friendStatuses, (QSet<int>{0, 1, 2, 3, 4, 5}));
    // The demo uses exactly these two group names.
    EXPECT_EQ(groups, (QSet<QString>{utf8("Rodina"), utf8("Práce")}));

    // Every event within the first two minutes; an authorisation request never comes from
    // someone who already is a friend.
    ASSERT_FALSE(demo.timeline.isEmpty());
    // The timeline is kept sorted by time, so its last event is the latest; 120000 ms is two
    // minutes.
    EXPECT_LE(demo.timeline.back().at, 120000);
    for (const SimEvent& event : demo.timeline) {
        if (event.kind == SimEvent::Kind::AuthRequest) {
            const auto from = std::find_if(demo.users.begin(), demo.users.end(),
                                           [&](const auto& u) { return u.handle == event.handle; });
            // The sender of an authorisation request must be in the user list.
            ASSERT_NE(from, demo.users.end());
            EXPECT_NE(from->relation, Relation::Friend);
        }
    }
}

// --- Refused scenarios -----------------------------------------------------------------

struct BadCase {
    // Only printed on failure, to tell the cases apart.
    const char* name;
    QByteArray json;
    const char* message;  // after "t.json: "
};

TEST(ScenarioErrors, NameThePlaceAndTheFault) {
    // 257 characters, one past the 256 that the message names.
    const QByteArray longHandle(257, 'a');
    // Rules the table pins down: handles clash regardless of case ("JANA" repeats "jana", "Karel"
    // repeats "karel"), while sex must match in case ("Male" fails). Both "did you mean" cases
    // suggest the known field that differs only in case. 3000000000 exceeds 2147483647, so it is
    // not an int. A seed must lie from 0 to 4294967295, and 1e300 is refused as a count.
    // statusTexts keys must be integers without leading zeros. 1985-02-29 is refused because 1985
    // is no leap year. A field of another event kind is refused rather than ignored.
    const BadCase cases[] = {
        // Not a JSON object at all.
        {"empty", "", "line 1, column 1: illegal value"},
        // The parser stops just past the stray "x"; a column counted in bytes would be 32.
        {"syntax, line and column after CR LF and two-byte letters",
         "{\r\n  \"me\": {\"handle\": \"Dvo\xC5\x99\xC3\xA1k\" x}}",
         "line 2, column 30: unterminated object"},
        {"invalid UTF-8", "{\n\"me\": {\"handle\": \"\xC3\x28\"}}",
         "line 2, column 19: invalid UTF8 string"},
        {"binary", QByteArray("{\"me\": {}}\0\x01\x02", 13),
         "line 1, column 11: garbage at the end of the document"},
        {"deep nesting", QByteArray(100000, '['),
         "line 1, column 1026: too deeply nested document"},
        {"UTF-16", "\xFF\xFE{\0}\0", "the text is UTF-16; save it as UTF-8"},
        {"array at the top", "[]", "top level: expected an object"},

        // Unknown fields, anywhere.
        {"unknown top field", R"({"me": {"handle": "karel"}, "userz": []})",
         "userz: unknown field"},
        {"misspelt user field", withUser(R"("fullname": "Jana")"),
         "users[0].fullname: unknown field (did you mean \"fullName\"?)"},
        {"contact field on me", R"({"me": {"handle": "karel", "relation": "friend"}})",
         "me.relation: unknown field"},
        {"unknown failure field", withClient(R"({"failures": [{"member": "X", "odds": 1}]})"),
         "client.failures[0].odds: unknown field"},

        // Wrong types and values out of range.
        {"status as text", withUser(R"("status": "1")"), "users[0].status: expected an integer"},
        {"fractional status", withUser(R"("status": 1.5)"), "users[0].status: expected an integer"},
        {"status beyond int", withUser(R"("status": 3000000000)"),
         "users[0].status: expected an integer from -2147483648 to 2147483647"},
        {"negative count", withUser(R"("authBuddies": -1)"),
         "users[0].authBuddies: expected an integer of 0 or more"},
        {"null name", withUser(R"("fullName": null)"), "users[0].fullName: expected a string"},
        {"groups not an array", withUser(R"("groups": "Rodina")"),
         "users[0].groups: expected an array"},
        {"empty group", withUser(R"("groups": ["Rodina", ""])"),
         "users[0].groups[1]: expected a group name"},
        {"users not an array", R"({"me": {"handle": "karel"}, "users": {}})",
         "users: expected an array"},
        {"user not an object", R"({"me": {"handle": "karel"}, "users": [{"handle": "a"}, 1]})",
         "users[1]: expected an object"},
        {"running as text", withClient(R"({"running": "yes"})"),
         "client.running: expected true or false"},
        {"negative seed", withClient(R"({"seed": -1})"),
         "client.seed: expected an integer from 0 to 4294967295"},
        {"seed beyond 32 bits", withClient(R"({"seed": 4294967296})"),
         "client.seed: expected an integer from 0 to 4294967295"},
        {"huge attach attempts", withClient(R"({"attachAttempts": 1e300})"),
         "client.attachAttempts: expected an integer of 0 or more"},
        {"status text key not a number", withClient(R"({"statusTexts": {"away": "Pryč"}})"),
         "client.statusTexts.away: key is not an integer"},
        {"status text key with a leading zero", withClient(R"({"statusTexts": {"01": "x"}})"),
         "client.statusTexts.01: key is not an integer"},
        {"status text not text", withClient(R"({"statusTexts": {"1": 1}})"),
         "client.statusTexts.1: expected a string"},
        {"probability above 1",
         withClient(R"({"failures": [{"member": "X", "probability": 1.5}]})"),
         "client.failures[0].probability: expected a number from 0 to 1"},
        {"probability as text",
         withClient(R"({"failures": [{"member": "X", "probability": "1"}]})"),
         "client.failures[0].probability: expected a number from 0 to 1"},
        {"failure without member", withClient(R"({"failures": [{"number": 9901}]})"),
         "client.failures[0].member: missing"},
        {"unknown relation", withUser(R"("relation": "enemy")"),
         "users[0].relation: expected \"friend\", \"pending\", \"waiting\", \"blocked\" or "
         "\"stranger\""},
        {"unknown behaviour", withUser(R"("behaviour": "sing")"),
         "users[0].behaviour: expected \"\", \"echo\", \"callback\" or \"answer\""},
        {"sex as the client's number", withUser(R"("sex": "1")"),
         "users[0].sex: expected \"\", \"female\" or \"male\""},
        {"sex in capitals", R"({"me": {"handle": "karel", "sex": "Male"}})",
         "me.sex: expected \"\", \"female\" or \"male\""},
        {"birthday as the client writes it", withUser(R"("birthday": "12.4.1985")"),
         "users[0].birthday: expected a date as YYYY-MM-DD, or \"\""},
        {"birthday without leading zeros", withUser(R"("birthday": "1985-4-12")"),
         "users[0].birthday: expected a date as YYYY-MM-DD, or \"\""},
        {"birthday that never was", R"({"me": {"handle": "karel", "birthday": "1985-02-29"}})",
         "me.birthday: expected a date as YYYY-MM-DD, or \"\""},

        // Handles.
        {"no me", R"({"users": []})", "me: missing"},
        {"me without handle", R"({"me": {"fullName": "Karel"}})", "me.handle: missing"},
        {"user without handle", R"({"me": {"handle": "karel"}, "users": [{"status": 1}]})",
         "users[0].handle: missing"},
        {"empty handle", R"({"me": {"handle": ""}})", "me.handle: expected a non-empty handle"},
        {"handle with a space", withUser(R"("fullName": "x"}, {"handle": "jan novak")"),
         "users[1].handle: handle contains a space or control character"},
        {"handle with a control character", R"({"me": {"handle": "kar\u0007el"}})",
         "me.handle: handle contains a space or control character"},
        {"handle too long", R"({"me": {"handle": ")" + longHandle + "\"}}",
         "me.handle: handle longer than 256 characters"},
        {"duplicate handle in another case", withUser(R"("fullName": "x"}, {"handle": "JANA")"),
         "users[1].handle: \"JANA\" repeats the handle of users[0]"},
        {"user with the own handle",
         R"({"me": {"handle": "karel"}, "users": [{"handle": "Karel"}]})",
         "users[0].handle: \"Karel\" repeats the handle of me"},

        // Timeline events.
        {"unknown event", withEvent(R"({"at": 0, "event": "ring", "from": "jana"})"),
         "timeline[0].event: unknown event \"ring\""},
        {"event without a name", withEvent(R"({"at": 0, "from": "jana"})"),
         "timeline[0].event: missing"},
        {"message without body", withEvent(R"({"at": 0, "event": "message", "from": "jana"})"),
         "timeline[0].body: missing"},
        {"error without number", withEvent(R"({"at": 0, "event": "error", "description": "x"})"),
         "timeline[0].number: missing"},
        {"field of another kind",
         withEvent(R"({"at": 0, "event": "call", "from": "jana", "body": "x"})"),
         "timeline[0].body: not a field of a \"call\" event"},
        {"status event naming the user in from",
         withEvent(R"({"at": 0, "event": "status", "from": "jana", "status": 1})"),
         "timeline[0].from: not a field of a \"status\" event"},
        {"timeline event without at", withEvent(R"({"event": "call", "from": "jana"})"),
         "timeline[0].at: missing"},
        {"negative at", withEvent(R"({"at": -1, "event": "call", "from": "jana"})"),
         "timeline[0].at: expected an integer of 0 or more"},
        {"unknown handle", withEvent(R"({"at": 0, "event": "call", "from": "petr"})"),
         "timeline[0].from: unknown handle \"petr\""},
        {"unknown handle in a status",
         withEvent(R"({"at": 0, "event": "status", "user": "petr", "status": 1})"),
         "timeline[0].user: unknown handle \"petr\""},
        {"message from the own user",
         withEvent(R"({"at": 0, "event": "message", "from": "karel", "body": "x"})"),
         "timeline[0].from: the own user cannot be the sender"},
        {"authorisation by the own user",
         withEvent(R"({"at": 0, "event": "authorize", "from": "karel"})"),
         "timeline[0].from: the own user cannot be the sender"},
        {"event not an object", withEvent("[]"), "timeline[0]: expected an object"},
    };
    for (const BadCase& c : cases) {
        // Each expected text gets the "t.json: " prefix that errorOf's source name produces.
        EXPECT_EQ(errorOf(c.json), QStringLiteral("t.json: ") + utf8(c.message)) << c.name;
    }
}

TEST(ScenarioErrors, ControlEventsHaveNoTimeAndNoSourceName) {
    // "at" is refused outside the timeline, and a callStatus event needs its status.
    EXPECT_EQ(controlErrorOf(R"({"at": 5, "event": "call", "from": "jana"})"),
              "control.at: allowed only in the timeline");
    EXPECT_EQ(controlErrorOf(R"({"event": "callStatus", "from": "jana"})"),
              "control.status: missing");
    EXPECT_EQ(controlErrorOf(R"({"event": "message", "From": "jana", "body": "x"})"),
              "control.From: unknown field (did you mean \"from\"?)");

    // Handles are left to the world: this one names nobody in particular.
    const SimEvent event = sim::parseEvent(
        QJsonDocument::fromJson(R"({"event": "callStatus", "from": "nobody", "status": 8})")
            .object(),
        QStringLiteral("control"), false);
    EXPECT_EQ(event.kind, SimEvent::Kind::CallStatus);
    EXPECT_EQ(event.handle, "nobody");
    EXPECT_EQ(event.status, 8);
    // With no "at" allowed, the event's time stays 0.
    EXPECT_EQ(event.at, 0);
}

// --- Good scenarios --------------------------------------------------------------------

TEST(ScenarioParse, AbsentFieldsTakeTheDefaults) {
    // Only me.handle is required.
    const sim::Scenario s = sim::parseScenario(R"({"me": {"handle": "karel"}})", "t.json");
    // A default-constructed Scenario supplies the expected version, so the test does not fix its
    // value.
    const sim::Scenario defaults;
    EXPECT_EQ(s.version, defaults.version);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.attachAttempts, 0);
    EXPECT_FALSE(s.permissionPrompt);
    EXPECT_EQ(s.seed, 1u);
    EXPECT_TRUE(s.failures.isEmpty());
    EXPECT_TRUE(s.users.isEmpty());
    EXPECT_TRUE(s.timeline.isEmpty());
    // The default status texts: 8 entries, -1 among them.
    EXPECT_EQ(s.statusTexts.size(), 8);
    EXPECT_EQ(s.statusTexts.value(-1), "Unknown");
    EXPECT_EQ(s.statusTexts.value(3), "Not Available");
    EXPECT_EQ(s.statusTexts.value(6), "Skype Me");

    const sim::Scenario oneUser =
        sim::parseScenario(R"({"me": {"handle": "k"}, "users": [{"handle": "j"}]})", "t.json");
    ASSERT_EQ(oneUser.users.size(), 1);
    // A user given only a handle is a Friend with status 0 and no behaviour.
    EXPECT_EQ(oneUser.users[0].relation, Relation::Friend);
    EXPECT_EQ(oneUser.users[0].status, 0);
    EXPECT_TRUE(oneUser.users[0].behaviour.isEmpty());
}

TEST(ScenarioParse, ReadsEveryField) {
    // jana sets every user field; the other users cover the remaining relations and behaviours,
    // and the timeline has one event of each kind, out of order.
    const QByteArray json = R"({
      "client": { "version": "6.0.0.1", "running": false, "attachAttempts": 3,
                  "permissionPrompt": true, "statusTexts": { "-1": "?", "2": "Pryč" },
                  "failures": [ { "member": "OpenChatWith", "number": 9901,
                                  "description": "Nelze otevřít", "probability": 0.25 },
                                { "member": "PlaceCall" } ],
                  "seed": 4294967295 },
      "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "moodText": "Doma",
              "status": 2, "about": "O mně", "city": "Praha", "province": "Praha",
              "country": "Česká republika", "phoneHome": "1", "phoneMobile": "2",
              "phoneOffice": "3", "homepage": "http://k.cz", "birthday": "1980-01-02",
              "sex": "male", "language": "Čeština" },
      "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "displayName": "Jana",
                   "status": -1, "moodText": "Ahoj", "about": "Učitelka", "city": "Brno",
                   "province": "Jihomoravský kraj", "country": "Česká republika",
                   "phoneHome": "+420 541 000 001", "phoneMobile": "+420 601 234 567",
                   "phoneOffice": "+420 222 000 003", "homepage": "http://jana.cz",
                   "birthday": "1985-04-12", "sex": "female", "language": "Čeština",
                   "authBuddies": 42, "relation": "waiting", "groups": ["Rodina", "Práce"],
                   "behaviour": "callback" },
                 { "handle": "b", "relation": "blocked", "behaviour": "answer" },
                 { "handle": "c", "relation": "pending", "behaviour": "echo" },
                 { "handle": "d", "relation": "stranger" },
                 { "handle": "e", "relation": "friend", "behaviour": "" } ],
      "timeline": [
        { "at": 9, "event": "error", "number": 7, "description": "Chyba" },
        { "at": 5, "event": "message", "from": "JANA.novakova", "body": "Ahoj" },
        { "at": 5, "event": "fileMessage", "from": "b", "body": "f.zip" },
        { "at": 1, "event": "status", "user": "Karel.Dvorak", "status": 3 },
        { "at": 2, "event": "call", "from": "c" },
        { "at": 3, "event": "callStatus", "from": "c", "status": 8 },
        { "at": 4, "event": "authRequest", "from": "d" },
        { "at": 9, "event": "authorize", "from": "C" },
        { "at": 2147483647, "event": "fileTransfer", "status": 12 } ]
    })";
    const sim::Scenario s = sim::parseScenario(json, "t.json");

    EXPECT_EQ(s.version, "6.0.0.1");
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.attachAttempts, 3);
    EXPECT_TRUE(s.permissionPrompt);
    // Texts given in the file replace the default table instead of being merged into it: two
    // entries, not the eight defaults with two changed.
    EXPECT_EQ(s.statusTexts, (QMap<int, QString>{{-1, "?"}, {2, utf8("Pryč")}}));
    // The top of the allowed seed range is accepted.
    EXPECT_EQ(s.seed, 4294967295u);
    ASSERT_EQ(s.failures.size(), 2);
    EXPECT_EQ(s.failures[0].member, "OpenChatWith");
    EXPECT_EQ(s.failures[0].number, 9901);
    EXPECT_EQ(s.failures[0].description, utf8("Nelze otevřít"));
    // 0.25 is exact in binary, so comparing the double with EXPECT_EQ is exact.
    EXPECT_EQ(s.failures[0].probability, 0.25);
    EXPECT_EQ(s.failures[1].member, "PlaceCall");
    // A failure given without a probability gets 1.0.
    EXPECT_EQ(s.failures[1].probability, 1.0);

    const sim::ScenarioUser& me = s.me;
    EXPECT_EQ(me.handle, "karel.dvorak");
    EXPECT_EQ(me.fullName, utf8("Karel Dvořák"));
    EXPECT_EQ(me.moodText, "Doma");
    EXPECT_EQ(me.status, 2);
    // The remaining text fields of me are compared together as one list.
    EXPECT_EQ(QStringList({me.about, me.city, me.province, me.country, me.phoneHome, me.phoneMobile,
                           me.phoneOffice, me.homepage, me.birthday, me.sex, me.language}),
              QStringList({utf8("O mně"), "Praha", "Praha", utf8("Česká republika"), "1", "2", "3",
                           "http://k.cz", "1980-01-02", "male", utf8("Čeština")}));

    ASSERT_EQ(s.users.size(), 5);
    const sim::ScenarioUser& jana = s.users[0];
    EXPECT_EQ(QStringList({jana.handle, jana.fullName, jana.displayName, jana.moodText, jana.about,
                           jana.city, jana.province, jana.country, jana.phoneHome, jana.phoneMobile,
                           jana.phoneOffice, jana.homepage, jana.birthday, jana.sex, jana.language,
                           jana.behaviour}),
              QStringList({"jana.novakova", utf8("Jana Nováková"), "Jana", "Ahoj", utf8("Učitelka"),
                           "Brno", utf8("Jihomoravský kraj"), utf8("Česká republika"),
                           "+420 541 000 001", "+420 601 234 567", "+420 222 000 003",
                           "http://jana.cz", "1985-04-12", "female", utf8("Čeština"), "callback"}));
    // Status -1 is accepted for a contact.
    EXPECT_EQ(jana.status, -1);
    EXPECT_EQ(jana.authBuddies, 42);
    EXPECT_EQ(jana.relation, Relation::Waiting);
    // Groups keep the order in which they are written.
    EXPECT_EQ(jana.groups, QStringList({"Rodina", utf8("Práce")}));
    EXPECT_EQ(s.users[1].relation, Relation::Blocked);
    EXPECT_EQ(s.users[1].behaviour, "answer");
    EXPECT_EQ(s.users[2].relation, Relation::Pending);
    EXPECT_EQ(s.users[2].behaviour, "echo");
    EXPECT_EQ(s.users[3].relation, Relation::Stranger);
    EXPECT_EQ(s.users[4].relation, Relation::Friend);

    // In time order, ties in file order, handles spelt as in the user list.
    using K = SimEvent::Kind;
    // The "at" values 9, 5, 5, 1, 2, 3, 4, 9, 2147483647 come out as 1, 2, 3, 4, 5, 5, 9, 9,
    // 2147483647: the message stays ahead of fileMessage and the error ahead of authorize, as in
    // the file. "JANA.novakova", "Karel.Dvorak" and "C" are stored as spelt in the user list and
    // in me.
    ASSERT_EQ(s.timeline.size(), 9);
    const auto& t = s.timeline;
    EXPECT_EQ(t[0].kind, K::Status);
    EXPECT_EQ(t[0].at, 1);
    // A status event names its user in "user", which is stored in handle and may be the own user.
    EXPECT_EQ(t[0].handle, "karel.dvorak");
    EXPECT_EQ(t[0].status, 3);
    EXPECT_EQ(t[1].kind, K::Call);
    EXPECT_EQ(t[1].handle, "c");
    EXPECT_EQ(t[2].kind, K::CallStatus);
    EXPECT_EQ(t[2].status, 8);
    EXPECT_EQ(t[3].kind, K::AuthRequest);
    EXPECT_EQ(t[3].handle, "d");
    EXPECT_EQ(t[4].kind, K::Message);
    EXPECT_EQ(t[4].handle, "jana.novakova");
    EXPECT_EQ(t[4].body, "Ahoj");
    EXPECT_EQ(t[5].kind, K::FileMessage);
    EXPECT_EQ(t[5].body, "f.zip");
    EXPECT_EQ(t[6].kind, K::Error);
    EXPECT_EQ(t[6].at, 9);
    EXPECT_EQ(t[6].number, 7);
    EXPECT_EQ(t[6].description, "Chyba");
    EXPECT_EQ(t[7].kind, K::Authorize);
    EXPECT_EQ(t[7].handle, "c");
    EXPECT_EQ(t[8].kind, K::FileTransfer);
    // The largest int is accepted as a time.
    EXPECT_EQ(t[8].at, 2147483647);
    EXPECT_EQ(t[8].status, 12);
}

// --- Files -----------------------------------------------------------------------------

class ScenarioFile : public ::testing::Test {
  protected:
    // Messages from loadScenarioFile start with the path itself.
    QString loadError(const QString& path) const {
        try {
            sim::loadScenarioFile(path);
        } catch (const sim::ScenarioError& error) {
            return error.message();
        }
        return QStringLiteral("(accepted)");
    }

    TempConfigHome home;
    const QString path = home.filePath("scenario.json");
};

TEST_F(ScenarioFile, ReadsAValidFile) {
    // The file starts with the UTF-8 byte-order mark, which the loader accepts; the name after it
    // is UTF-8.
    writeAllBytes(path,
                  "\xEF\xBB\xBF{\"me\": {\"handle\": \"karel\", \"fullName\": \"Karel "
                  "Dvo\xC5\x99\xC3\xA1k\"}}");
    const sim::Scenario s = sim::loadScenarioFile(path);
    EXPECT_EQ(s.me.fullName, utf8("Karel Dvořák"));
}

TEST_F(ScenarioFile, NamesThePathInMessages) {
    writeAllBytes(path, "{\"me\": {}}");
    // The path takes the place that "t.json" has in parseScenario's messages.
    EXPECT_EQ(loadError(path), path + ": me.handle: missing");
}

TEST_F(ScenarioFile, RefusesWhatIsNotAScenarioFile) {
    // The fixture's path does not exist yet at this point.
    EXPECT_EQ(loadError(path), path + ": no such file");

    const QString folder = home.filePath("folder.json");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(loadError(folder), folder + ": is a folder, not a scenario file");

    // Sparse: costs no disk space and must be refused before it is read.
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resizing a new file makes it sparse, one byte past kMaxScenarioBytes, whose value the
        // message shows: 67108864 bytes, or 64 MiB.
        ASSERT_TRUE(big.resize(sim::kMaxScenarioBytes + 1));
    }
    EXPECT_EQ(loadError(path), path + ": larger than the limit of 67108864 bytes");

    // /dev/null exists, but it is a character device, not a regular file.
    EXPECT_EQ(loadError("/dev/null"), "/dev/null: not a regular file");
}

}  // namespace
