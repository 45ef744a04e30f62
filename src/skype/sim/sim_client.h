#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "skype/client.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_world.h"

namespace platform {
class Transcript;
}

namespace skype::sim {

class ControlChannel;

// A client that behaves like the real one, driven by a scenario: it grants access after
// the scenario's number of attempts, delivers its contacts a moment later, runs the
// timeline from then on, and its people echo, answer and call back as the scenario says.
// While it lives, the newest client takes the "skype:" addresses opened in this process.
class SimClient final : public Client, private EventSink {
    Q_OBJECT
  public:
    // `transcript` (may be null) receives every mutating call the program makes.
    SimClient(Scenario scenario, platform::Transcript* transcript, QObject* parent = nullptr);
    ~SimClient() override;

    // Opens the control channel at `path`: each line is one event object, answered "ok"
    // or "error: …". False with *error set when the socket cannot be opened.
    bool openControlChannel(const QString& path, QString* error);
    // What the control channel does with one line.
    QString applyControlLine(const QByteArray& line);

    QString ClientVersion() const override;
    void AttachClient(int protocol, bool wait) override;
    int AttachStatus() const override;
    GroupCollection GroupList() const override;
    GroupCollection ContactGroups() const override;
    int OwnStatus() const override;
    void SetOwnStatus(int status) override;
    UserPtr OwnUser() const override;
    ProfilePtr OwnProfile() const override;
    UserPtr UserByHandle(const QString& handle) const override;
    UserCollection FindUsers(const QString& text) const override;
    CallPtr PlaceCallTo(const QString& target, const QString& target2 = {},
                        const QString& target3 = {}, const QString& target4 = {}) override;
    CallCollection ActiveCallList() const override;
    ChatPtr OpenChatWith(const QString& handle) override;
    ConverterPtr Converter() const override;
    ClientAppPtr ClientApp() const override;

    // Multiplies every delay of the simulated people and of the timeline (tests speed them up).
    void setDelayScale(double scale) { delayScale_ = scale; }

    // The permission prompt window, while it is shown (for tests).
    QWidget* permissionPrompt() const { return prompt_; }

  public slots:
    // A "skype:" address opened in this process, recorded as "OpenUrl". "skype:NAME?call"
    // places a call to NAME as PlaceCallTo does; other addresses do nothing. Never throws.
    void openCallAddress(const QUrl& address);

  private:
    void emitCallStatus(const CallPtr& call, int status) override;
    void emitMessageStatus(const ChatMessagePtr& message, int status) override;
    void emitOnlineStatus(const UserPtr& user, int status) override;
    void emitAuthorizationRequest(const UserPtr& user) override;
    void emitFileTransferStatus(const FileTransferPtr& transfer, int status) override;
    void emitError(int number, const QString& description) override;
    void later(std::chrono::milliseconds delay, std::function<void()> action) override;

    CallPtr placeCall(const QString& target);  // PlaceCallTo without its transcript line
    void showPermissionPrompt(bool shown);
    void startTimeline();

    std::shared_ptr<SimWorld> world_;
    QList<SimEvent> timeline_;
    QPointer<QWidget> prompt_;
    ControlChannel* control_ = nullptr;
    double delayScale_ = 1.0;
};

}  // namespace skype::sim
