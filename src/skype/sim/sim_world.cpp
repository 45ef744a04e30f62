/*
 * Simulates the chat client's state for one scenario. One SimWorld holds users, calls, messages
 * and file transfers in vectors, and for calls, messages and transfers the 1-based position in the
 * vector serves as the id. Handle objects made here (SimUser, SimCall, SimChat, SimChatMessage,
 * SimGroup, SimFileTransfer) get the world through shared_from_this plus an index or id. Most
 * members first pass requireAttached, so attachClient (and possibly allowAccess) must have granted
 * access before users, groups, calls or chats are used. Changes reach the program through the
 * EventSink, often deferred with later(), while timeline and control-channel events enter through
 * apply.
 */
#include "skype/sim/sim_world.h"

#include <QDate>

#include "platform/transcript.h"
#include "skype/sim/sim_objects.h"

namespace skype::sim {

using namespace std::chrono_literals;

namespace {

// How long the simulated people take.
// A client that has just granted access takes a moment before its groups are there.
constexpr auto kContactsDeliveryDelay = 50ms;
// A zero delay still goes through the sink's later(), so the ringing status arrives after
// placeCall has returned its call object.
constexpr auto kCallRingDelay = 0ms;
// Each delay counts from the call that schedules it: the answer from placeCall, the echo and the
// callback from sendMessage, and the acceptance from setting BuddyStatus to 2.
constexpr auto kAnswerDelay = 1500ms;
constexpr auto kEchoDelay = 1000ms;
constexpr auto kCallbackDelay = 3000ms;
constexpr auto kAuthoriseDelay = 2000ms;

// Friend or Pending counts as on the contact list; the group rules, buddy-status changes and
// authorisation requests all test this.
bool isContact(const SimWorld::UserState& user) {
    return user.relation == Relation::Friend || user.relation == Relation::Pending;
}

// Every status other than 0 and -1 counts as online; only the type 5 group uses this.
bool isOnline(int status) {
    return status != 0 && status != -1;
}

// A date as the client writes it, the Czech short date; no birthday reads as 1.1.1900.
QString birthdayText(const QString& isoDate) {
    // A malformed string such as "07/03/1985" gives an invalid QDate and falls back to 1900, while
    // "1985-03-07" becomes "7.3.1985".
    const QDate date = QDate::fromString(isoDate, QStringLiteral("yyyy-MM-dd"));
    return (date.isValid() ? date : QDate(1900, 1, 1)).toString(QStringLiteral("d.M.yyyy"));
}

// The client's numbers: 1 a woman, 0 a man; nothing when the profile does not say.
QString sexText(const QString& sex) {
    if (sex == QLatin1String("female")) {
        return QStringLiteral("1");
    }
    if (sex == QLatin1String("male")) {
        return QStringLiteral("0");
    }
    return {};
}

// requireUser, placeCall and openChatWith all use this, so each reports a bad handle with the same
// number and text.
ClientError invalidHandle(const QString& handle) {
    return ClientError(kInvalidHandle, QStringLiteral("Invalid user handle: %1").arg(handle));
}

}  // namespace

// The own user goes in at index 0 and keeps the default Friend relation. The scenario users follow
// in their given order. Each custom group name is kept once, in first-seen order, and groupList
// later numbers it by that position. If two users have handles that fold to the same text, the
// later one overwrites the earlier entry in byHandle_.
SimWorld::SimWorld(Scenario scenario, platform::Transcript* transcript)
    : scenario_(std::move(scenario)),
      transcript_(transcript),
      dice_(scenario_.seed),
      running_(scenario_.running) {
    // The extra slot is for the own user.
    users_.reserve(static_cast<size_t>(scenario_.users.size()) + 1);
    UserState me;
    me.data = scenario_.me;
    users_.push_back(std::move(me));
    for (const ScenarioUser& user : scenario_.users) {
        UserState state;
        state.data = user;
        state.relation = user.relation;
        // A user blocked from the start has no earlier relation to restore, so setBlocked makes
        // them a Friend on unblock.
        state.blockedWithoutHistory = user.relation == Relation::Blocked;
        users_.push_back(std::move(state));
        for (const QString& group : user.groups) {
            if (!customGroups_.contains(group)) {
                customGroups_ << group;
            }
        }
    }
    byHandle_.reserve(static_cast<qsizetype>(users_.size()));
    for (size_t i = 0; i < users_.size(); ++i) {
        byHandle_.insert(users_[i].data.handle.toCaseFolded(), static_cast<int>(i));
    }
}

// --- Plumbing --------------------------------------------------------------------------

void SimWorld::maybeFail(const QString& member) {
    // Only failures that name the member roll the dice, and each one rolls a fresh draw in [0,1).
    // With two entries for one member at 0.5 each, the call throws with chance 1 − 0.5 × 0.5 =
    // 0.75. The generator is seeded from the scenario, so the same sequence of calls fails the
    // same way.
    for (const Failure& failure : scenario_.failures) {
        if (failure.member == member &&
            std::uniform_real_distribution<double>(0.0, 1.0)(dice_) < failure.probability) {
            throw ClientError(failure.number, failure.description);
        }
    }
}

void SimWorld::record(const QString& operation, const QStringList& arguments) {
    // With no transcript nothing is logged; operations are logged under the "client" side.
    if (transcript_) {
        transcript_->record(QStringLiteral("client"), operation, arguments);
    }
}

void SimWorld::requireAttached(const QString& member) {
    // The sink is checked first, so a gone client object reports kClientGone even when attached.
    // Any attach status other than 0, including the initial -1 and the 3 set at shutdown, gives
    // kNotAttached naming the member.
    if (!sink_) {
        throw ClientError(kClientGone, QStringLiteral("The client object is gone"));
    }
    if (attachStatus_ != 0) {
        throw ClientError(kNotAttached, QStringLiteral("Not attached: %1").arg(member));
    }
}

// Callers such as placeCall get the sink after the same checks and can use the reference without a
// null test.
EventSink& SimWorld::sink(const QString& member) {
    requireAttached(member);
    return *sink_;
}

// --- Attaching -------------------------------------------------------------------------

QString SimWorld::clientVersion() {
    // While the client is not running, the version reads as empty.
    return running_ ? scenario_.version : QString();
}

// While running and not attached, each call counts one waiting attempt until
// scenario_.attachAttempts is reached; after that the next call grants access. With attachAttempts
// 2 and no allowAccess, the first and second calls leave status 1 and the third grants. If
// allowAccess has already set accessAllowed_, the first call grants at once.
void SimWorld::attachClient() {
    if (!running_) {
        attachStatus_ = 3;  // not available
        return;
    }
    // When already attached, repeating the call changes nothing and raises no callbacks again.
    if (attachStatus_ == 0) {
        return;
    }
    if (attachCalls_ < scenario_.attachAttempts && !accessAllowed_) {
        ++attachCalls_;
        attachStatus_ = 1;  // waiting for the user to allow access in the client
        if (scenario_.permissionPrompt && !promptShown_) {
            promptShown_ = true;
            if (onPermissionPrompt) {
                onPermissionPrompt(true);
            }
        }
        return;
    }
    grantAccess();
}

// Only an attach that is already waiting is granted here. Called earlier, for example while the
// status is still -1, it just sets the flag, so the next attachClient grants at once.
void SimWorld::allowAccess() {
    accessAllowed_ = true;
    if (attachStatus_ == 1) {
        grantAccess();
    }
}

// Hides any prompt that is shown and schedules the contact delivery while it has not yet happened.
// onAccessGranted fires only the first time, so re-attaching after shutdownClient and startClient
// does not restart the timeline.
void SimWorld::grantAccess() {
    attachStatus_ = 0;
    if (promptShown_) {
        promptShown_ = false;
        if (onPermissionPrompt) {
            onPermissionPrompt(false);
        }
    }
    // With no sink, the delivery is not scheduled and the groups stay empty.
    if (sink_ && !contactsDelivered_) {
        sink_->later(kContactsDeliveryDelay, [this] { deliverContacts(); });
    }
    if (!timelineStarted_) {
        timelineStarted_ = true;
        if (onAccessGranted) {
            onAccessGranted();
        }
    }
}

void SimWorld::deliverContacts() {
    // The flag is never cleared, so a shutdown and re-attach keeps the contact groups visible.
    contactsDelivered_ = true;
}

void SimWorld::startClient() {
    running_ = true;
}

// Attach status 3 makes requireAttached fail until the client is started and attached again;
// users, calls and messages are kept.
void SimWorld::shutdownClient() {
    running_ = false;
    attachStatus_ = 3;
}

// --- Users -----------------------------------------------------------------------------

std::optional<int> SimWorld::indexOf(const QString& handle) const {
    // Lookups fold case just as the constructor does, so "Alice" and "alice" find the same index.
    const auto it = byHandle_.constFind(handle.toCaseFolded());
    if (it == byHandle_.cend()) {
        return std::nullopt;
    }
    return *it;
}

int SimWorld::requireUser(const QString& handle) const {
    const auto index = indexOf(handle);
    if (!index) {
        throw invalidHandle(handle);
    }
    return *index;
}

// The cache grows to the user count the first time an index lies past its end, for example after
// dropObjectCache has emptied it. Each SimUser holds the world through shared_from_this, so the
// world must already be owned by a shared_ptr.
UserPtr SimWorld::userObject(int index) {
    const auto slot = static_cast<size_t>(index);
    if (slot >= userObjects_.size()) {
        userObjects_.resize(users_.size());
    }
    UserPtr& object = userObjects_[slot];
    if (!object) {
        object = std::make_shared<SimUser>(shared_from_this(), index);
    }
    return object;
}

// Friend reads 3 and Pending reads 2. Any other relation reads 1 once the user has been taken off
// the list, else 0. The own user keeps the default Friend relation and reads 3.
int SimWorld::buddyStatus(int index) const {
    const UserState& u = user(index);
    switch (u.relation) {
        case Relation::Friend:
            return 3;
        case Relation::Pending:
            return 2;
        default:
            return u.removed ? 1 : 0;
    }
}

QVariant SimWorld::userProperty(int index, const QString& name) const {
    const ScenarioUser& u = user(index).data;
    const QString key = name.toCaseFolded();
    // The whole table is rebuilt on every call, including the derived birthday, sex and buddy
    // status, and the case-folded name is then looked up in it. "FullName" and "fullname" both
    // find the full name. An unknown name throws kUnknownProperty, quoting the name as given.
    const QHash<QString, QVariant> fields{
        {QStringLiteral("handle"), u.handle},
        {QStringLiteral("fullname"), u.fullName},
        {QStringLiteral("displayname"), u.displayName},
        {QStringLiteral("moodtext"), u.moodText},
        {QStringLiteral("onlinestatus"), u.status},
        {QStringLiteral("buddystatus"), buddyStatus(index)},
        {QStringLiteral("about"), u.about},
        {QStringLiteral("city"), u.city},
        {QStringLiteral("province"), u.province},
        {QStringLiteral("country"), u.country},
        {QStringLiteral("phonehome"), u.phoneHome},
        {QStringLiteral("phonemobile"), u.phoneMobile},
        {QStringLiteral("phoneoffice"), u.phoneOffice},
        {QStringLiteral("homepage"), u.homepage},
        {QStringLiteral("birthday"), birthdayText(u.birthday)},
        {QStringLiteral("sex"), sexText(u.sex)},
        {QStringLiteral("language"), u.language},
        {QStringLiteral("numberofauthbuddies"), u.authBuddies},
    };
    const auto it = fields.constFind(key);
    if (it == fields.cend()) {
        throw ClientError(kUnknownProperty, QStringLiteral("Unknown property: %1").arg(name));
    }
    return *it;
}

void SimWorld::setUserProperty(int index, const QString& name, const QVariant& value) {
    // The error names the property itself rather than a member. Only DisplayName and BuddyStatus,
    // matched case-insensitively, can be written; any other name, even one userProperty reads,
    // throws as read-only.
    requireAttached(name);
    UserState& u = user(index);
    if (name.compare(QLatin1String("DisplayName"), Qt::CaseInsensitive) == 0) {
        u.data.displayName = value.toString();
        return;
    }
    if (name.compare(QLatin1String("BuddyStatus"), Qt::CaseInsensitive) != 0) {
        throw ClientError(kUnknownProperty, QStringLiteral("Property is read-only: %1").arg(name));
    }
    bool ok = false;
    const int status = value.toInt(&ok);
    // A stranger or waiting user set to 2 becomes Pending. 2000 ms later grantAuthorisation makes
    // them a Friend and emits their status, unless their relation has changed in the meantime.
    if (ok && status == 2) {
        // A contact stays one; a blocked user stays blocked until unblocked.
        if (isContact(u) || u.relation == Relation::Blocked || index == ownIndex()) {
            return;
        }
        u.relation = Relation::Pending;
        // The person accepts a moment later, unless an authorize event came first.
        sink_->later(kAuthoriseDelay, [this, index] {
            if (user(index).relation == Relation::Pending) {
                grantAuthorisation(index);
            }
        });
        return;
    }
    // Only a Friend or Pending user is affected: they become a stranger marked removed, so
    // buddyStatus then reads 1. Unlike groupRemoveUser, no event is announced. Any value other
    // than 1 or 2, or one that is not a number, throws kInvalidValue.
    if (ok && status == 1) {
        if (isContact(u)) {
            u.relation = Relation::Stranger;
            u.removed = true;
        }
        return;
    }
    throw ClientError(kInvalidValue,
                      QStringLiteral("Invalid buddy status: %1").arg(value.toString()));
}

// A user's standing changed (blocked, unblocked, authorised, removed): the client tells of
// it with an online-status event once the program's call has returned, as it does for every
// change it shows in its contact list.
void SimWorld::announceStanding(int index) {
    // With no sink, no event is scheduled. sink_ is checked again when the timer fires because the
    // client object can go in between, and the status sent is the one current at that time.
    if (!sink_) {
        return;
    }
    sink_->later(0ms, [this, index] {
        if (sink_) {
            sink_->emitOnlineStatus(userObject(index), user(index).data.status);
        }
    });
}

// The user accepted the own user's request: a contact now, whose status shows.
void SimWorld::grantAuthorisation(int index) {
    // Emits at once rather than through later(). Its callers are the delayed acceptance in
    // setUserProperty and the Authorize event in apply.
    user(index).relation = Relation::Friend;
    if (sink_) {
        sink_->emitOnlineStatus(userObject(index), user(index).data.status);
    }
}

void SimWorld::setAuthorized(int index, bool authorized) {
    requireAttached(QStringLiteral("SetAuthorized"));
    UserState& u = user(index);
    // Authorising turns a waiting user or a stranger into a Friend; refusing changes only a
    // waiting user, who becomes a stranger. Friends, pending users and blocked users stay as they
    // are, and no event is sent for them.
    if (authorized && (u.relation == Relation::Waiting || u.relation == Relation::Stranger)) {
        u.relation = Relation::Friend;
        announceStanding(index);
    } else if (!authorized && u.relation == Relation::Waiting) {
        u.relation = Relation::Stranger;
        announceStanding(index);
    }
}

// Unblocking gives back what the user was; a refused request (blocked while waiting)
// leaves a stranger, and a user blocked before the program knew them becomes a contact.
// After a refusal the client announces the dropped request once more, after the call has
// returned, though the user no longer waits.
void SimWorld::setBlocked(int index, bool blocked) {
    requireAttached(QStringLiteral("SetBlocked"));
    UserState& u = user(index);
    if (blocked) {
        // Blocking a user who is already blocked changes nothing, so beforeBlock keeps the
        // relation from the first block.
        if (u.relation != Relation::Blocked) {
            u.beforeBlock = u.relation;
            u.blockedWithoutHistory = false;
            u.relation = Relation::Blocked;
            announceStanding(index);
        }
        return;
    }
    if (u.relation != Relation::Blocked) {
        return;
    }
    // Any saved relation other than Waiting comes back unchanged, so Pending → blocked → unblocked
    // gives Pending again.
    if (u.blockedWithoutHistory || !u.beforeBlock) {
        u.relation = Relation::Friend;
    } else if (*u.beforeBlock == Relation::Waiting) {
        u.relation = Relation::Stranger;
        // sink_ is non-null here because requireAttached passed at the top.
        sink_->later(0ms, [this, index] {
            if (sink_) {
                sink_->emitAuthorizationRequest(userObject(index));
            }
        });
    } else {
        u.relation = *u.beforeBlock;
    }
    u.beforeBlock.reset();
    u.blockedWithoutHistory = false;
    announceStanding(index);
}

QList<UserPtr> SimWorld::findUsers(const QString& text) {
    requireAttached(QStringLiteral("FindUsers"));
    // Index 0 is skipped, so the own user is never found. The match is a case-insensitive
    // substring of the handle or the full name, after trimming. Blank text returns nothing rather
    // than every user, and users of any relation, blocked ones included, can be found.
    const QString needle = text.trimmed();
    QList<UserPtr> found;
    if (needle.isEmpty()) {
        return found;
    }
    for (int i = 1; i < userCount(); ++i) {
        const ScenarioUser& u = user(i).data;
        if (u.handle.contains(needle, Qt::CaseInsensitive) ||
            u.fullName.contains(needle, Qt::CaseInsensitive)) {
            found << userObject(i);
        }
    }
    return found;
}

// --- Groups ----------------------------------------------------------------------------

bool SimWorld::inGroup(const UserState& u, int type, const QString& customName) const {
    // Membership is recomputed from the user's current state on each call, so a relation change
    // moves a user between groups with no bookkeeping. Type 1 holds everyone except strangers,
    // including blocked and waiting users. Types 2, 3 and 9 share one rule, and type 12 matches
    // custom names exactly and case-sensitively. Other types, such as 4, have no members.
    switch (type) {
        case 1:
            return u.relation != Relation::Stranger;
        case 2:
        case 3:
        case 9:
            return isContact(u);
        case 5:
            return u.relation == Relation::Friend && isOnline(u.data.status);
        case 6:
            return u.relation == Relation::Pending;
        case 7:
            return u.recentlyContacted;
        case 8:
            return u.relation == Relation::Waiting;
        case 10:
            return u.relation == Relation::Blocked;
        case 11:
            return isContact(u) && u.data.groups.isEmpty();
        case 12:
            return isContact(u) && u.data.groups.contains(customName);
        default:
            return false;
    }
}

// Before the contacts are delivered, this returns an empty collection rather than an error. After
// delivery it lists ten built-in groups, each built with its type in both number arguments; custom
// groups are left to groupList.
GroupCollection SimWorld::contactGroups() {
    requireAttached(QStringLiteral("ContactGroups"));
    QList<GroupPtr> groups;
    if (contactsDelivered_) {
        for (int type : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
            groups << std::make_shared<SimGroup>(shared_from_this(), type, type, QString());
        }
    }
    return GroupCollection(groups);
}

// Requires attachment through contactGroups. Custom groups get 100 plus their position in
// customGroups_, so the second distinct name seen in the scenario gets 101. Names are never
// dropped, so a custom group stays listed after its last member leaves.
GroupCollection SimWorld::groupList() {
    const GroupCollection builtIn = contactGroups();
    QList<GroupPtr> groups(builtIn.begin(), builtIn.end());
    if (contactsDelivered_) {
        for (qsizetype i = 0; i < customGroups_.size(); ++i) {
            groups << std::make_shared<SimGroup>(shared_from_this(), 12, 100 + static_cast<int>(i),
                                                 customGroups_.at(i));
        }
    }
    return GroupCollection(groups);
}

QList<UserPtr> SimWorld::groupUsers(int type, const QString& customName) {
    requireAttached(QStringLiteral("Users"));
    QList<UserPtr> members;
    members.reserve(userCount());
    // The own user is skipped. The members are the cached user objects, so walking the groups
    // repeatedly does not create new objects.
    for (int i = 1; i < userCount(); ++i) {
        if (inGroup(user(i), type, customName)) {
            members << userObject(i);
        }
    }
    return members;
}

// Removing from a friends group ends the contact; from a custom group, the membership.
void SimWorld::groupRemoveUser(int type, const QString& customName, const QString& handle) {
    requireAttached(QStringLiteral("GroupRemoveUser"));
    UserState& u = user(requireUser(handle));
    if (!inGroup(u, type, customName)) {
        throw ClientError(kInvalidValue,
                          QStringLiteral("User is not in the group: %1").arg(handle));
    }
    // An unknown handle has already thrown kInvalidHandle. From a custom group only the name is
    // dropped, with no event and no change to the relation. From types 2, 3, 5, 6, 9 and 11 the
    // user becomes a removed stranger and an event follows. Types 1, 7, 8 and 10 refuse with
    // kInvalidState.
    if (type == 12) {
        u.data.groups.removeAll(customName);
    } else if (type == 2 || type == 3 || type == 5 || type == 6 || type == 9 || type == 11) {
        u.relation = Relation::Stranger;
        u.removed = true;
        announceStanding(requireUser(handle));
    } else {
        throw ClientError(kInvalidState, QStringLiteral("Users cannot be removed from this group"));
    }
}

void SimWorld::setOwnStatus(int status) {
    requireAttached(QStringLiteral("OwnStatus"));
    // Only 0 to 6 are accepted. The own user's status is stored with no status event.
    if (status < 0 || status > 6) {
        throw ClientError(kInvalidValue, QStringLiteral("Invalid status: %1").arg(status));
    }
    users_.front().data.status = status;
}

void SimWorld::setMoodText(const QString& text) {
    requireAttached(QStringLiteral("SetMoodText"));
    users_.front().data.moodText = text;
}

QString SimWorld::statusText(int status) const {
    // Falls back to the scenario's text under -1 and then to "Unknown". With texts only for 1 and
    // -1, status 9 gives the -1 text.
    const auto it = scenario_.statusTexts.constFind(status);
    if (it != scenario_.statusTexts.cend()) {
        return *it;
    }
    return scenario_.statusTexts.value(-1, QStringLiteral("Unknown"));
}

// --- Calls -----------------------------------------------------------------------------

SimWorld::CallState& SimWorld::call(int id) {
    // Calls are only appended, so id n maps to calls_[n-1]; 0, negative ids and ids past the end
    // throw kInvalidValue.
    if (id < 1 || id > static_cast<int>(calls_.size())) {
        throw ClientError(kInvalidValue, QStringLiteral("No such call: %1").arg(id));
    }
    return calls_[static_cast<size_t>(id - 1)];
}

CallPtr SimWorld::callObject(int id) {
    // Unlike users, a new handle is made for each request; it refers to the call only by its id.
    return std::make_shared<SimCall>(shared_from_this(), id);
}

bool SimWorld::isActiveCallStatus(int status) {
    // Status 0 counts as active, so a call just placed, before its ringing event, still appears in
    // activeCalls and can be finished.
    return status == 0 || status == 1 || status == 2 || status == kCallRinging ||
           status == kCallInProgress || status == 6;
}

void SimWorld::setCallStatus(int id, int status) {
    // Stores the status, then emits at once; callers that must fire after the program's call
    // returns wrap this in later().
    call(id).status = status;
    if (sink_) {
        sink_->emitCallStatus(callObject(id), status);
    }
}

CallPtr SimWorld::placeCall(const QString& target) {
    EventSink& events = sink(QStringLiteral("PlaceCallTo"));
    // Any non-blank target gets a call id. An unknown handle's call turns to kCallFailed once the
    // ring delay passes.
    if (target.trimmed().isEmpty()) {
        throw invalidHandle(target);
    }
    const int id = static_cast<int>(calls_.size()) + 1;
    calls_.push_back({id, target, kCallOutgoingP2P, 0});
    const auto partner = indexOf(target);
    if (!partner) {
        events.later(kCallRingDelay, [this, id] { setCallStatus(id, kCallFailed); });
        return callObject(id);
    }
    // Marks the partner as recently contacted, which puts them in the type 7 group.
    user(*partner).recentlyContacted = true;
    // Rings only while the call is still at 0, so finishing it first suppresses the ring. A
    // partner whose behaviour is "answer" picks up 1500 ms later if the call is still ringing;
    // other partners ring until something changes the status.
    events.later(kCallRingDelay, [this, id] {
        if (call(id).status == 0) {
            setCallStatus(id, kCallRinging);
        }
    });
    if (user(*partner).data.behaviour == QLatin1String("answer")) {
        events.later(kAnswerDelay, [this, id] {
            if (call(id).status == kCallRinging) {
                setCallStatus(id, kCallInProgress);
            }
        });
    }
    return callObject(id);
}

// A caller the call does not show is not known to have been in contact either.
CallPtr SimWorld::incomingCall(const QString& from, int type, bool callerHidden) {
    // An unknown handle throws kInvalidHandle before any call is made. The call stores the
    // partner's stored spelling and rings at once, with no delay.
    const int partner = requireUser(from);
    if (!callerHidden) {
        user(partner).recentlyContacted = true;
    }
    const int id = static_cast<int>(calls_.size()) + 1;
    calls_.push_back({id, user(partner).data.handle, type, 0, callerHidden});
    setCallStatus(id, kCallRinging);
    return callObject(id);
}

void SimWorld::answerCall(int id) {
    EventSink& events = sink(QStringLiteral("Answer"));
    const CallState& c = call(id);
    // Only an incoming call (PSTN or P2P) that is ringing can be answered. The status changes at
    // once, and the event follows after the call returns, carrying the status current at that
    // time.
    const bool incoming = c.type == kCallIncomingPstn || c.type == kCallIncomingP2P;
    if (!incoming || c.status != kCallRinging) {
        throw ClientError(kInvalidState, QStringLiteral("The call is not ringing"));
    }
    call(id).status = kCallInProgress;
    events.later(0ms, [this, id] {
        if (sink_) {
            sink_->emitCallStatus(callObject(id), call(id).status);
        }
    });
}

void SimWorld::finishCall(int id) {
    EventSink& events = sink(QStringLiteral("Finish"));
    // Any active status, 0 included, can be finished. A finished, failed or missed call throws
    // kInvalidState.
    if (!isActiveCallStatus(call(id).status)) {
        throw ClientError(kInvalidState, QStringLiteral("The call is over"));
    }
    call(id).status = kCallFinished;
    events.later(0ms, [this, id] {
        if (sink_) {
            sink_->emitCallStatus(callObject(id), call(id).status);
        }
    });
}

// The newest call with that partner that is still going, else the newest with them.
void SimWorld::changeCallStatus(const QString& partner, int status) {
    // Calls are scanned in id order. A later call replaces the one found so far if it is active or
    // the one found is not. For calls 1 (finished), 2 (in progress) and 3 (finished) with the same
    // partner, call 2 wins; if all are over, the last one wins. Partners are compared
    // case-insensitively.
    std::optional<int> found;
    for (const CallState& c : calls_) {
        if (c.partner.compare(partner, Qt::CaseInsensitive) == 0 &&
            (!found || isActiveCallStatus(c.status) || !isActiveCallStatus(call(*found).status))) {
            found = c.id;
        }
    }
    if (!found) {
        throw ScenarioError(QStringLiteral("no call with %1").arg(partner));
    }
    setCallStatus(*found, status);
}

QList<CallPtr> SimWorld::activeCalls() {
    requireAttached(QStringLiteral("ActiveCallList"));
    QList<CallPtr> active;
    for (const CallState& c : calls_) {
        if (isActiveCallStatus(c.status)) {
            active << callObject(c.id);
        }
    }
    return active;
}

// --- Chats and messages ----------------------------------------------------------------

QString SimWorld::chatNameWith(const QString& handle) const {
    // Built from the own handle, the partner text as given, and the case-folded partner hash. The
    // hash is reduced modulo 100000000, so it stays below 0x5F5E100, takes at most seven hex
    // digits and is zero-padded to eight.
    return QStringLiteral("#%1/$%2;%3")
        .arg(users_.front().data.handle, handle)
        .arg(qHash(handle.toCaseFolded()) % 100000000u, 8, 16, QLatin1Char('0'));
}

ChatPtr SimWorld::openChatWith(const QString& handle) {
    requireAttached(QStringLiteral("OpenChatWith"));
    if (handle.trimmed().isEmpty()) {
        throw invalidHandle(handle);
    }
    // A known handle uses its stored spelling. An unknown but non-blank handle still opens a chat
    // under the text as given.
    const auto index = indexOf(handle);
    return std::make_shared<SimChat>(shared_from_this(), index ? user(*index).data.handle : handle);
}

ChatMessagePtr SimWorld::sendMessage(const QString& partner, const QString& text) {
    EventSink& events = sink(QStringLiteral("SendMessage"));
    const ScenarioUser& me = users_.front().data;
    // Message ids are 1-based positions in messages_. The message is stored as sending from the
    // own user, with the chat name built from the partner text as given.
    const int id = static_cast<int>(messages_.size()) + 1;
    messages_.push_back(
        {id, me.handle, me.fullName, kMessageSaid, kMessageSending, text, chatNameWith(partner)});
    const auto message = std::make_shared<SimChatMessage>(shared_from_this(), id);
    // Emits the same handle object the caller received. this->message is needed because the
    // captured variable named message hides the member function.
    events.later(0ms, [this, message, id] {
        this->message(id).status = kMessageSent;
        if (sink_) {
            sink_->emitMessageStatus(message, kMessageSent);
        }
    });
    // An unknown partner still gets the message and the sent event, but no reply. "echo" sends the
    // same text back after 1000 ms; "callback" rings an incoming call after 3000 ms.
    if (const auto index = indexOf(partner)) {
        UserState& u = user(*index);
        u.recentlyContacted = true;
        const QString handle = u.data.handle;
        if (u.data.behaviour == QLatin1String("echo")) {
            events.later(kEchoDelay,
                         [this, handle, text] { receiveMessage(handle, text, kMessageSaid); });
        } else if (u.data.behaviour == QLatin1String("callback")) {
            events.later(kCallbackDelay, [this, handle] { incomingCall(handle); });
        }
    }
    return message;
}

ChatMessagePtr SimWorld::receiveMessage(const QString& from, const QString& body, int type) {
    // An unknown sender throws kInvalidHandle. The display name is used when set, else the full
    // name, and the received event is emitted at once.
    UserState& sender = user(requireUser(from));
    sender.recentlyContacted = true;
    const QString handle = sender.data.handle;
    const QString shownName =
        sender.data.displayName.isEmpty() ? sender.data.fullName : sender.data.displayName;
    const int id = static_cast<int>(messages_.size()) + 1;
    messages_.push_back(
        {id, handle, shownName, type, kMessageReceived, body, chatNameWith(handle)});
    const auto message = std::make_shared<SimChatMessage>(shared_from_this(), id);
    if (sink_) {
        sink_->emitMessageStatus(message, kMessageReceived);
    }
    return message;
}

SimWorld::MessageState& SimWorld::message(int id) {
    // Message ids are 1-based positions in messages_.
    if (id < 1 || id > static_cast<int>(messages_.size())) {
        throw ClientError(kInvalidValue, QStringLiteral("No such message: %1").arg(id));
    }
    return messages_[static_cast<size_t>(id - 1)];
}

SimWorld::TransferState& SimWorld::transfer(int id) {
    // Transfer ids are 1-based positions in transfers_.
    if (id < 1 || id > static_cast<int>(transfers_.size())) {
        throw ClientError(kInvalidValue, QStringLiteral("No such file transfer: %1").arg(id));
    }
    return transfers_[static_cast<size_t>(id - 1)];
}

// A status of 0 (new) starts a transfer; any other moves the latest one on.
void SimWorld::fileTransferStatus(int status) {
    // Any status also starts a transfer when none exists yet. A new transfer takes its partner and
    // file name from the newest file-notice message, or empty strings if there is none. Statuses
    // 0, 5, 0 give transfer 1 moved to 5, then a new transfer 2.
    if (transfers_.empty() || status == 0) {
        QString partner;
        QString fileName;
        for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
            if (it->type == kMessageFileNotice) {
                partner = it->from;
                fileName = it->body;
                break;
            }
        }
        transfers_.push_back({static_cast<int>(transfers_.size()) + 1, partner, fileName, status});
    }
    TransferState& t = transfers_.back();
    t.status = status;
    if (sink_) {
        sink_->emitFileTransferStatus(std::make_shared<SimFileTransfer>(shared_from_this(), t.id),
                                      status);
    }
}

// --- Events from the timeline and the control channel ----------------------------------

// A blocked user's request never reaches the own user. A contact the own user has
// authorised (or asked) stays one: the request is raised, the standing does not change.
void SimWorld::receiveAuthorisationRequest(int index) {
    UserState& u = user(index);
    if (u.relation == Relation::Blocked) {
        return;
    }
    // A stranger or waiting user becomes Waiting, which places them in the type 1 and type 8
    // groups and lets setAuthorized act on them.
    if (!isContact(u)) {
        u.relation = Relation::Waiting;
    }
    if (sink_) {
        sink_->emitAuthorizationRequest(userObject(index));
    }
}

void SimWorld::apply(const SimEvent& event) {
    // knownUser refuses the own user as well as unknown handles. Only Status skips it, so a Status
    // event can change the own user's status too.
    const auto knownUser = [&](const QString& handle) {
        const auto index = indexOf(handle);
        if (!index || *index == ownIndex()) {
            throw ScenarioError(QStringLiteral("unknown handle \"%1\"").arg(handle));
        }
        return *index;
    };
    switch (event.kind) {
        case SimEvent::Kind::Message:
            // The stored handle is passed on, so the spelling used in the scenario does not
            // matter.
            receiveMessage(user(knownUser(event.handle)).data.handle, event.body, kMessageSaid);
            break;
        case SimEvent::Kind::FileMessage:
            receiveMessage(user(knownUser(event.handle)).data.handle, event.body,
                           kMessageFileNotice);
            break;
        case SimEvent::Kind::Status: {
            const auto index = indexOf(event.handle);
            if (!index) {
                throw ScenarioError(QStringLiteral("unknown handle \"%1\"").arg(event.handle));
            }
            // The status is stored and emitted at once, not through later().
            user(*index).data.status = event.status;
            if (sink_) {
                sink_->emitOnlineStatus(userObject(*index), event.status);
            }
            break;
        }
        case SimEvent::Kind::Call:
            incomingCall(user(knownUser(event.handle)).data.handle, event.callType,
                         event.hideCaller);
            break;
        case SimEvent::Kind::CallStatus:
            // Only validates the handle. The call search compares partners case-insensitively, so
            // the typed spelling works.
            knownUser(event.handle);
            changeCallStatus(event.handle, event.status);
            break;
        case SimEvent::Kind::AuthRequest:
            receiveAuthorisationRequest(knownUser(event.handle));
            break;
        case SimEvent::Kind::Authorize: {
            const int index = knownUser(event.handle);
            const Relation relation = user(index).relation;
            // An Authorize for someone already a Friend is accepted silently, for example after
            // the delayed acceptance has run. Any other relation means no request was pending and
            // raises a ScenarioError.
            if (relation == Relation::Pending) {
                grantAuthorisation(index);
            } else if (relation != Relation::Friend) {
                throw ScenarioError(QStringLiteral("\"%1\" was not asked for authorisation")
                                        .arg(user(index).data.handle));
            }
            break;
        }
        case SimEvent::Kind::FileTransfer:
            fileTransferStatus(event.status);
            break;
        case SimEvent::Kind::Error:
            // The error is only forwarded to the program; no state changes.
            if (sink_) {
                sink_->emitError(event.number, event.description);
            }
            break;
    }
}

}  // namespace skype::sim
