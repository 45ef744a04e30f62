#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One running program per user session, found on the D-Bus session bus.
//
// The first instance takes the well-known name at start (claim); once its window is ready
// it publishes an object at kObjectPath that answers the freedesktop activation interface
// (org.freedesktop.Application, Activate) and the program's own interface (kInterface):
// PhCall(s recipient) and Close() - "the next close exits, close now". A second instance
// finds the name taken, asks the first one to come up (activateFirst) and ends. With no
// session bus every call is a no-op and the program runs as a lone window.
namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kServiceName = "cz.korvath.Pellamor";
    static constexpr const char* kObjectPath = "/cz/korvath/Pellamor";
    static constexpr const char* kInterface = "cz.korvath.Pellamor";
    static constexpr const char* kActivationInterface = "org.freedesktop.Application";
    // How long a second instance waits for the first one's answer.
    static constexpr int kCallTimeoutMs = 2000;

    enum class Claim {
        First,   // the name is ours
        Second,  // another process holds it
        NoBus,   // no session bus: run alone
    };

    // What the published object does; each is called on the GUI thread, from the event
    // loop after the D-Bus reply has gone out, so a handler may open modal windows or end
    // the program.
    struct Handlers {
        std::function<void()> activate;
        std::function<void(const QString& recipient)> phCall;
        std::function<void()> close;
    };

    // The session bus by default; tests pass a connection to a private bus.
    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to take the well-known name. Never blocks for long.
    Claim claim();

    // Second instance: when a first instance has published its object, sends it one
    // activation request and returns true. Returns false without sending anything when
    // the name's owner has not published yet (it is still loading) or there is no bus.
    bool activateFirst();

    // First instance: from now on answers the requests above. False when there is no bus,
    // the name is not ours, or the object could not be registered.
    bool publish(Handlers handlers);

    // Unregisters the object and gives up the name (exit sequence). Safe to call twice.
    void withdraw();

    bool published() const { return published_; }

  private:
    // The object registered at kObjectPath; it carries the handlers and, as children,
    // one adaptor per exported interface.
    class Endpoint;
    QDBusConnection bus_;
    bool owned_ = false;
    bool published_ = false;
    std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace platform
