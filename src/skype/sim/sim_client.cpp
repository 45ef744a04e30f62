/*
 * Implements the simulated client on top of a shared SimWorld. Each client member first consults
 * the world's configured failures and then forwards to the world, while the world reports events
 * back through the private EventSink overrides, which re-emit them as the client's Qt signals.
 * Delayed behaviour and the scenario timeline run on single-shot timers owned by this object, so
 * they stop when it is destroyed. A process-wide list of living clients decides which one receives
 * "skype:" addresses. The control channel and the permission prompt are two more ways to push
 * events into the same world.
 */
#include "skype/sim/sim_client.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "platform/debug_output.h"
#include "platform/open_url.h"
#include "platform/step.h"
#include "skype/sim/control_channel.h"
#include "skype/sim/sim_objects.h"

namespace skype::sim {

namespace {

// The scheme is compared against QUrl::scheme(), which Qt keeps in lower case, so the lower-case
// literal matters.
const QString kCallScheme = QStringLiteral("skype");
// Passed to registerUrlHandler as a slot name and must match the openCallAddress slot exactly.
constexpr const char* kCallAddressSlot = "openCallAddress";

// The living clients, oldest first; the last one handles the call scheme.
std::vector<SimClient*>& livingClients() {
    // A function-local static, built on first use and shared by every SimClient in the process.
    static std::vector<SimClient*> clients;
    return clients;
}

}  // namespace

// timeline_ is copied from the scenario in the initializer list, before the body moves the
// scenario into the world.
SimClient::SimClient(Scenario scenario, platform::Transcript* transcript, QObject* parent)
    : Client(parent), timeline_(scenario.timeline) {
    world_ = std::make_shared<SimWorld>(std::move(scenario), transcript);
    // Routes the world's events back through this object's EventSink overrides.
    world_->setSink(this);
    world_->onPermissionPrompt = [this](bool shown) { showPermissionPrompt(shown); };
    world_->onAccessGranted = [this] { startTimeline(); };
    // Registering replaces any older client's handler, so the newest client takes the scheme.
    livingClients().push_back(this);
    platform::registerUrlHandler(kCallScheme, this, kCallAddressSlot);
}

SimClient::~SimClient() {
    // Qt wants a handler unregistered before it is destroyed; the client before this one
    // takes the scheme back.
    std::vector<SimClient*>& clients = livingClients();
    // Only the newest client owns the scheme. With clients A then B, destroying B hands the scheme
    // back to A. Destroying A while B lives leaves the registration alone.
    const bool handlesScheme = !clients.empty() && clients.back() == this;
    std::erase(clients, this);
    if (handlesScheme && clients.empty()) {
        platform::unregisterUrlHandler(kCallScheme);
    } else if (handlesScheme) {
        platform::registerUrlHandler(kCallScheme, clients.back(), kCallAddressSlot);
    }
    // Handles held elsewhere keep the state; without a client their actions fail.
    world_->setSink(nullptr);
    world_->dropObjectCache();
    world_->onPermissionPrompt = nullptr;
    world_->onAccessGranted = nullptr;
    // The prompt has no parent, so nothing else deletes it. A null QPointer (window already gone)
    // makes this a no-op.
    delete prompt_.data();
}

// The channel is a child of this client, so it is destroyed with it. control_ is set only once
// listening succeeded, and a failed channel is deleted at once.
bool SimClient::openControlChannel(const QString& path, QString* error) {
    auto* channel =
        new ControlChannel([this](const QByteArray& line) { return applyControlLine(line); }, this);
    if (!channel->listen(path, error)) {
        delete channel;
        return false;
    }
    control_ = channel;
    return true;
}

// Checks run in order: JSON syntax, then a single object, then the event fields. For example "[1]"
// answers "error: expected one event object", and a missing sender answers "error: control.from:
// missing". Passing false means an "at" field is not allowed. Exceptions other than the two caught
// kinds are not turned into an answer.
QString SimClient::applyControlLine(const QByteArray& line) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("error: not JSON: ") + parseError.errorString();
    }
    if (!document.isObject()) {
        return QStringLiteral("error: expected one event object");
    }
    try {
        world_->apply(parseEvent(document.object(), QStringLiteral("control"), false));
    } catch (const ScenarioError& e) {
        return QStringLiteral("error: ") + e.message();
    } catch (const ClientError& e) {
        return QStringLiteral("error: ") + e.description();
    }
    return QStringLiteral("ok");
}

// --- Members ---------------------------------------------------------------------------

QString SimClient::ClientVersion() const {
    world_->maybeFail(QStringLiteral("ClientVersion"));
    return world_->clientVersion();
}

void SimClient::AttachClient(int protocol, bool wait) {
    // Recording comes before maybeFail, so the transcript keeps the call even when the member is
    // made to fail. AttachClient(8, true) records "8" and "1".
    world_->record(QStringLiteral("AttachClient"),
                   {QString::number(protocol), wait ? QStringLiteral("1") : QStringLiteral("0")});
    world_->maybeFail(QStringLiteral("AttachClient"));
    world_->attachClient();
}

int SimClient::AttachStatus() const {
    world_->maybeFail(QStringLiteral("AttachStatus"));
    return world_->attachStatus();
}

GroupCollection SimClient::GroupList() const {
    world_->maybeFail(QStringLiteral("GroupList"));
    return world_->groupList();
}

GroupCollection SimClient::ContactGroups() const {
    world_->maybeFail(QStringLiteral("ContactGroups"));
    return world_->contactGroups();
}

int SimClient::OwnStatus() const {
    world_->maybeFail(QStringLiteral("OwnStatus"));
    // Availability is checked before attachment, so a configured failure wins over a not-attached
    // error.
    world_->requireAttached(QStringLiteral("OwnStatus"));
    return world_->ownStatus();
}

void SimClient::SetOwnStatus(int status) {
    // Uses the same member name as the getter, so one configured failure for "OwnStatus" affects
    // both reading and setting.
    world_->record(QStringLiteral("OwnStatus"), {QString::number(status)});
    world_->maybeFail(QStringLiteral("OwnStatus"));
    world_->setOwnStatus(status);
}

UserPtr SimClient::OwnUser() const {
    world_->maybeFail(QStringLiteral("OwnUser"));
    world_->requireAttached(QStringLiteral("OwnUser"));
    return world_->userObject(world_->ownIndex());
}

ProfilePtr SimClient::OwnProfile() const {
    world_->maybeFail(QStringLiteral("OwnProfile"));
    world_->requireAttached(QStringLiteral("OwnProfile"));
    // A new profile object on each call, all sharing the same world.
    return std::make_shared<SimProfile>(world_);
}

UserPtr SimClient::UserByHandle(const QString& handle) const {
    world_->maybeFail(QStringLiteral("UserByHandle"));
    world_->requireAttached(QStringLiteral("UserByHandle"));
    // A handle outside the user list gives a null pointer, not an error.
    const auto index = world_->indexOf(handle);
    return index ? world_->userObject(*index) : nullptr;
}

UserCollection SimClient::FindUsers(const QString& text) const {
    world_->maybeFail(QStringLiteral("FindUsers"));
    // Unlike UserByHandle, this has no attachment check.
    return UserCollection(world_->findUsers(text));
}

CallPtr SimClient::PlaceCallTo(const QString& target, const QString&, const QString&,
                               const QString&) {
    world_->record(QStringLiteral("PlaceCallTo"), {target});
    return placeCall(target);
}

// Shared by PlaceCallTo and openCallAddress, so both fail under the member name "PlaceCallTo".
CallPtr SimClient::placeCall(const QString& target) {
    world_->maybeFail(QStringLiteral("PlaceCallTo"));
    return world_->placeCall(target);
}

void SimClient::openCallAddress(const QUrl& address) {
    // Wrapped in platform::step like the delayed actions. For example "skype:alice?call" (query
    // compared case-insensitively, so "?CALL" too) places a call to "alice", while
    // "skype:alice?chat" is only recorded.
    platform::step([&] {
        world_->record(QStringLiteral("OpenUrl"), {address.toString()});
        if (address.scheme() == kCallScheme &&
            address.query().compare(QLatin1String("call"), Qt::CaseInsensitive) == 0) {
            placeCall(address.path(QUrl::FullyDecoded));
        }
    });
}

CallCollection SimClient::ActiveCallList() const {
    world_->maybeFail(QStringLiteral("ActiveCallList"));
    return CallCollection(world_->activeCalls());
}

ChatPtr SimClient::OpenChatWith(const QString& handle) {
    world_->maybeFail(QStringLiteral("OpenChatWith"));
    return world_->openChatWith(handle);
}

ConverterPtr SimClient::Converter() const {
    world_->maybeFail(QStringLiteral("Converter"));
    return std::make_shared<SimConverter>(world_);
}

ClientAppPtr SimClient::ClientApp() const {
    world_->maybeFail(QStringLiteral("ClientApp"));
    return std::make_shared<SimClientApp>(world_);
}

// --- Events ----------------------------------------------------------------------------

void SimClient::emitCallStatus(const CallPtr& call, int status) {
    emit CallStatus(call, status);
}

void SimClient::emitMessageStatus(const ChatMessagePtr& message, int status) {
    emit MessageStatus(message, status);
}

void SimClient::emitOnlineStatus(const UserPtr& user, int status) {
    emit OnlineStatus(user, status);
}

void SimClient::emitAuthorizationRequest(const UserPtr& user) {
    emit UserAuthorizationRequestReceived(user);
}

void SimClient::emitFileTransferStatus(const FileTransferPtr& transfer, int status) {
    emit FileTransferStatusChanged(transfer, status);
}

void SimClient::emitError(int number, const QString& description) {
    // The error carries a placeholder command with ID 0 and empty text.
    emit Error(std::make_shared<SimCommand>(0, QString()), number, description);
}

// Delayed behaviour runs on this object's timers: nothing runs once it is gone, and a
// failing step never reaches the event loop.
void SimClient::later(std::chrono::milliseconds delay, std::function<void()> action) {
    // The scaled delay is truncated toward zero. For example, 1500 ms at scale 0.01 becomes 15 ms.
    const auto scaled = std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
        static_cast<double>(delay.count()) * delayScale_));
    // With this as context, pending timers are dropped when the client is destroyed.
    QTimer::singleShot(scaled, this, [action = std::move(action)] { platform::step(action); });
}

// Each event is scheduled relative to the moment access was granted and captured by value. A
// failing event is written to debug output and the rest still run.
void SimClient::startTimeline() {
    for (const SimEvent& event : timeline_) {
        later(std::chrono::milliseconds(event.at), [this, event] {
            try {
                world_->apply(event);
            } catch (const std::exception& e) {
                platform::OutputDebugString(QStringLiteral("sim timeline: ") +
                                            QString::fromUtf8(e.what()));
            }
        });
    }
}

// The client's own window asking the user to allow access; "Povolit" allows it.
void SimClient::showPermissionPrompt(bool shown) {
    if (!shown) {
        // Later: this may run inside the prompt's own button handler.
        if (QWidget* window = prompt_.data()) {
            // The pointer is cleared before deferred deletion, so a new prompt can be shown at
            // once.
            prompt_ = nullptr;
            window->deleteLater();
        }
        return;
    }
    // At most one prompt at a time.
    if (prompt_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;  // no widgets without a QApplication
    }
    auto* window = new QWidget;
    // Closing by any means deletes the window and nulls prompt_. Closing it without the button
    // does not allow access.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Užitečný tip"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(
        new QLabel(QStringLiteral("Program Pellamor žádá o přístup k vašemu účtu."), window));
    auto* allow = new QPushButton(QStringLiteral("&Povolit přístup"), window);
    layout->addWidget(allow);
    // With the window as context, the connection ends when the window is deleted.
    connect(allow, &QPushButton::clicked, window, [this, window] {
        world_->allowAccess();
        window->close();
    });
    prompt_ = window;
    window->show();
}

}  // namespace skype::sim
