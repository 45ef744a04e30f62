#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace skype {
class Client;
}
namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace mainwindow {

// Connecting to the client and waiting (Timer1) until it has granted access and delivered
// its contacts, with the prompts in Label1. Owns the client object.
class ClientConnection : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        // Creates the client object; throws skype::ClientError when none can be created.
        std::function<std::unique_ptr<skype::Client>()> makeClient;
        std::function<speech::ReaderBridge*()> reader;  // null while there is none
        const speech::CommonPreferences& preferences;
        QWidget& window;
        QLabel& Label1;
        std::function<bool()> exited;  // the exit sequence has run
        // The client could not be created or started: the program must end.
        std::function<void()> failed;
    };

    explicit ClientConnection(Deps deps, QObject* parent = nullptr);
    ~ClientConnection() override;

    void ConnectToClient();
    void AttachPoll();

    skype::Client* client() const { return oSkype_.get(); }
    bool connected() const { return ClientConnected; }
    // The client's version text, as read when connecting (empty when it gave none).
    const QString& clientVersion() const { return ClientVersionText; }
    const QTimer& attachTimer() const { return Timer1; }

    // The program's command line; only "/h" (started hidden: the prompts are not spoken) is
    // looked for in it. Cleared once the user has reached the contact list.
    const QString& commandLine() const { return CommandLine; }
    void setCommandLine(const QString& commandLine) { CommandLine = commandLine; }
    void clearCommandLine() { CommandLine.clear(); }
    bool startedHidden() const { return CommandLine.contains(QStringLiteral("/h")); }

    // Stops polling; releases the client, shutting it down first when `shutDownClient`.
    void stop();
    void release(bool shutDownClient);

  signals:
    // The client has granted access and delivered its contact groups.
    void contactsDelivered();
    // A client object was created; its events may follow once it has granted access.
    void clientCreated(skype::Client* client);

  private:
    void failedToConnect(int number, const QString& description);
    bool attachGone() const;

    Deps deps_;
    std::unique_ptr<skype::Client> oSkype_;
    QTimer Timer1;
    QString CommandLine;
    QString ClientVersionText;
    bool ClientConnected = false;
    int AttachAttempts = 0;
};

}  // namespace mainwindow
