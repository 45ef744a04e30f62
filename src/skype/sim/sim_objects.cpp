/*
 * Implements the handle objects on SimWorld. Most getters read the world's state through the
 * stored index, ID or partner handle each time they are called, so they always reflect the current
 * state. Mutating members follow one order: record the call in the transcript, let the world apply
 * any configured failure for the member, then change the world's state. The converter supplies
 * status texts from the scenario and fixed Czech group names.
 */
#include "skype/sim/sim_objects.h"

namespace skype::sim {

namespace {
// Booleans go into transcript lines as "1" or "0".
QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
}  // namespace

// --- User ------------------------------------------------------------------------------

QString SimUser::Handle() const {
    return world_->user(index_).data.handle;
}
QString SimUser::DisplayName() const {
    return world_->user(index_).data.displayName;
}
QString SimUser::FullName() const {
    return world_->user(index_).data.fullName;
}
QString SimUser::MoodText() const {
    return world_->user(index_).data.moodText;
}
int SimUser::OnlineStatus() const {
    return world_->user(index_).data.status;
}
int SimUser::BuddyStatus() const {
    return world_->buddyStatus(index_);
}

void SimUser::SetAuthorized(bool authorized) {
    world_->record(QStringLiteral("SetAuthorized"), {Handle(), flag(authorized)});
    world_->maybeFail(QStringLiteral("SetAuthorized"));
    world_->setAuthorized(index_, authorized);
}

void SimUser::SetBlocked(bool blocked) {
    world_->record(QStringLiteral("SetBlocked"), {Handle(), flag(blocked)});
    world_->maybeFail(QStringLiteral("SetBlocked"));
    world_->setBlocked(index_, blocked);
}

// The property name itself serves as the member name, so failures can target single properties.
QVariant SimUser::Property(const QString& name) const {
    world_->maybeFail(name);
    return world_->userProperty(index_, name);
}

void SimUser::SetProperty(const QString& name, const QVariant& value) {
    // The value is recorded in its string form.
    world_->record(name, {Handle(), value.toString()});
    world_->maybeFail(name);
    world_->setUserProperty(index_, name, value);
}

// --- Group -----------------------------------------------------------------------------

QString SimGroup::DisplayName() const {
    // Built-in groups have no custom name and take the converter's text, for example type 10 gives
    // "Blokovaní". This also makes the name subject to failures configured for "GroupTypeText".
    return customName_.isEmpty() ? SimConverter(world_).GroupTypeText(type_) : customName_;
}

UserCollection SimGroup::Users() const {
    world_->maybeFail(QStringLiteral("Users"));
    return UserCollection(world_->groupUsers(type_, customName_));
}

void SimGroup::GroupRemoveUser(const QString& handle) {
    // The transcript names the group by its ID, while the world finds the group by type and custom
    // name.
    world_->record(QStringLiteral("GroupRemoveUser"), {QString::number(id_), handle});
    world_->maybeFail(QStringLiteral("GroupRemoveUser"));
    world_->groupRemoveUser(type_, customName_, handle);
}

// --- Call ------------------------------------------------------------------------------

QString SimCall::PartnerHandle() const {
    const SimWorld::CallState& call = world_->call(id_);
    return call.callerHidden ? QString() : call.partner;
}

// A hidden caller gives an empty name. A partner outside the user list gives the handle itself.
// Otherwise the display name is used, falling back to the full name when it is empty.
QString SimCall::PartnerDisplayName() const {
    const SimWorld::CallState& call = world_->call(id_);
    if (call.callerHidden) {
        return {};
    }
    const auto index = world_->indexOf(call.partner);
    if (!index) {
        return call.partner;
    }
    const ScenarioUser& partner = world_->user(*index).data;
    return partner.displayName.isEmpty() ? partner.fullName : partner.displayName;
}

int SimCall::CallType() const {
    return world_->call(id_).type;
}
int SimCall::Status() const {
    return world_->call(id_).status;
}

// The transcript names the scenario user, also for a call that does not show them.
void SimCall::Answer() {
    world_->record(QStringLiteral("Answer"), {world_->call(id_).partner});
    world_->maybeFail(QStringLiteral("Answer"));
    world_->answerCall(id_);
}

void SimCall::Finish() {
    world_->record(QStringLiteral("Finish"), {world_->call(id_).partner});
    world_->maybeFail(QStringLiteral("Finish"));
    world_->finishCall(id_);
}

// --- Chat message and chat -------------------------------------------------------------

QString SimChatMessage::FromHandle() const {
    return world_->message(id_).from;
}
QString SimChatMessage::FromDisplayName() const {
    return world_->message(id_).fromDisplayName;
}
int SimChatMessage::MessageType() const {
    return world_->message(id_).type;
}
int SimChatMessage::Status() const {
    return world_->message(id_).status;
}
QString SimChatMessage::Body() const {
    return world_->message(id_).body;
}
QString SimChatMessage::ChatName() const {
    return world_->message(id_).chatName;
}

// There is no null branch as in UserByHandle: requireUser's result is used directly as an index.
UserPtr SimChatMessage::Sender() const {
    return world_->userObject(world_->requireUser(FromHandle()));
}

// Derived from the partner handle on each call; a chat keeps no state of its own.
QString SimChat::Name() const {
    return world_->chatNameWith(partner_);
}

ChatMessagePtr SimChat::SendMessage(const QString& text) {
    world_->record(QStringLiteral("SendMessage"), {partner_, text});
    world_->maybeFail(QStringLiteral("SendMessage"));
    return world_->sendMessage(partner_, text);
}

// --- File transfer, profile ------------------------------------------------------------

QString SimFileTransfer::PartnerHandle() const {
    return world_->transfer(id_).partner;
}
QString SimFileTransfer::FileName() const {
    return world_->transfer(id_).fileName;
}
int SimFileTransfer::Status() const {
    return world_->transfer(id_).status;
}

void SimProfile::SetMoodText(const QString& text) {
    world_->record(QStringLiteral("SetMoodText"), {text});
    world_->maybeFail(QStringLiteral("SetMoodText"));
    world_->setMoodText(text);
}

// --- Converter -------------------------------------------------------------------------

int SimConverter::TextToMessageStatus(const QString& text) const {
    // Matching is case-insensitive through toUpper, so "read" gives 3. Unknown text gives -1.
    static const QHash<QString, int> numbers{
        {QStringLiteral("SENDING"), kMessageSending},
        {QStringLiteral("SENT"), kMessageSent},
        {QStringLiteral("RECEIVED"), kMessageReceived},
        {QStringLiteral("READ"), 3},
    };
    world_->maybeFail(QStringLiteral("TextToMessageStatus"));
    return numbers.value(text.toUpper(), -1);
}

int SimConverter::TextToMessageType(const QString& text) const {
    world_->maybeFail(QStringLiteral("TextToMessageType"));
    // Only "SAID" (any case) is known; anything else gives -1.
    return text.compare(QLatin1String("SAID"), Qt::CaseInsensitive) == 0 ? kMessageSaid : -1;
}

QString SimConverter::OnlineStatusToText(int status) const {
    world_->maybeFail(QStringLiteral("OnlineStatusToText"));
    return world_->statusText(status);
}

QString SimConverter::StatusText(int status) const {
    world_->maybeFail(QStringLiteral("StatusText"));
    return world_->statusText(status);
}

QString SimConverter::GroupTypeText(int type) const {
    static const QHash<int, QString> names{
        {1, QStringLiteral("Všichni uživatelé")},
        {2, QStringLiteral("Všechny kontakty")},
        {3, QStringLiteral("Kontakty")},
        {5, QStringLiteral("Kontakty online")},
        {6, QStringLiteral("Neautorizované kontakty")},
        {7, QStringLiteral("Nedávno kontaktovaní")},
        {8, QStringLiteral("Čekají na mou autorizaci")},
        {9, QStringLiteral("Mnou autorizovaní")},
        {10, QStringLiteral("Blokovaní")},
        {11, QStringLiteral("Kontakty bez skupiny")},
        {12, QStringLiteral("Vlastní skupina")},
    };
    world_->maybeFail(QStringLiteral("GroupTypeText"));
    // Types not in the table, such as 4, get "Neznámá skupina".
    return names.value(type, QStringLiteral("Neznámá skupina"));
}

// --- Client application ----------------------------------------------------------------

void SimClientApp::StartClient(bool minimized, bool noSplash) {
    world_->record(QStringLiteral("StartClient"), {flag(minimized), flag(noSplash)});
    world_->maybeFail(QStringLiteral("StartClient"));
    world_->startClient();
}

void SimClientApp::ShutdownClient() {
    world_->record(QStringLiteral("ShutdownClient"));
    world_->maybeFail(QStringLiteral("ShutdownClient"));
    world_->shutdownClient();
}

// Apart from the transcript line and the two checks, nothing changes.
void SimClientApp::OpenAuthorizationDialog(const QString& handle) {
    world_->record(QStringLiteral("OpenAuthorizationDialog"), {handle});
    world_->maybeFail(QStringLiteral("OpenAuthorizationDialog"));
    world_->requireAttached(QStringLiteral("OpenAuthorizationDialog"));
}

void SimClientApp::OpenFileTransferDialog(const QString& handle, const QString& folder) {
    world_->record(QStringLiteral("OpenFileTransferDialog"), {handle, folder});
    world_->maybeFail(QStringLiteral("OpenFileTransferDialog"));
    world_->requireAttached(QStringLiteral("OpenFileTransferDialog"));
}

}  // namespace skype::sim
