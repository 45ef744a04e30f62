/*
 * Creates the client object and starts the client when its version text shows it is not running.
 * It then asks to attach and polls on Timer1 until the attach status is 0 and the client reports
 * at least one contact group; at that point it stops the timer and emits contactsDelivered. Each
 * poll lets events run and then checks, through a QPointer and attachGone, that this object still
 * exists and the program has not exited. A failure to create or start the client ends in a spoken
 * notice and the failed callback.
 */
#include "mainwindow/client_connection.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <cstdlib>

#include "dialogs/show_dialog.h"
#include "mainwindow/foreground.h"
#include "platform/step.h"
#include "skype/client.h"
#include "skype/client_error.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace mainwindow {

namespace {

// The protocol number passed to every AttachClient call.
constexpr int kAttachProtocol = 8;
// While the client has not answered yet, or has granted access but not yet delivered its
// contacts, the poll looks often, so the list appears as soon as it can.
constexpr int kQuickPollMs = 100;
// Interval between attach attempts after the first prompt, while access has not been granted.
constexpr int kSlowPollMs = 5000;

// The client is taken as not running when its version text names no version it speaks.
bool clientRunning(const QString& version) {
    // Example: an empty text, or one containing neither "5." nor "4.", counts as not running and
    // leads to StartClient.
    return !version.isEmpty() &&
           (version.contains(QStringLiteral("5.")) || version.contains(QStringLiteral("4.")));
}

}  // namespace

ClientConnection::ClientConnection(Deps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &ClientConnection::AttachPoll);
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::ConnectToClient() {
    try {
        oSkype_ = deps_.makeClient();
        if (oSkype_) {
            // Emitted before AttachClient, so listeners are connected before any attach can
            // deliver events.
            emit clientCreated(oSkype_.get());
        }
        ClientVersionText.clear();
        platform::step([&] { ClientVersionText = oSkype_->ClientVersion(); });
        if (!clientRunning(ClientVersionText)) {
            oSkype_->ClientApp()->StartClient(true, false);
        }
        if (oSkype_) {
            oSkype_->AttachClient(kAttachProtocol, false);
            // Quick polling until the first poll chooses its own interval.
            Timer1.setInterval(kQuickPollMs);
            Timer1.start();
        }
        // Reached only when nothing above threw.
        ClientConnected = true;
    } catch (const skype::ClientError& error) {
        failedToConnect(error.number(), error.description());
    } catch (const std::exception& error) {
        failedToConnect(0, QString::fromUtf8(error.what()));
    }
}

void ClientConnection::failedToConnect(int number, const QString& description) {
    // The sign is dropped, so -429 and 429 pick the same text, and the number shown is the
    // absolute value.
    const qint64 absolute = std::llabs(static_cast<qint64>(number));
    QString text;
    if (absolute == 429 || absolute == 2147220985LL) {
        text = QStringLiteral("Chyba spuštění. Ověřte, zda je program Skype nainstalován.");
    } else {
        text = QStringLiteral("Chyba spuštění Skype. ") + description + QStringLiteral(" (") +
               QString::number(absolute) + QStringLiteral(")");
    }
    if (speech::ReaderBridge* reader = deps_.reader()) {
        QString spec = text;
        // A hidden main window is not given as the notice's parent.
        QWidget* parent = deps_.window.isVisible() ? &deps_.window : nullptr;
        platform::step([&] {
            dialogs::ShowDialog(*reader, deps_.preferences, dialogs::kNotice, spec, parent);
        });
    }
    // Runs whether or not a reader existed to show the notice.
    deps_.failed();
}

// Letting events run may have ended the program (an exit request, the tray's "Konec") and
// released the client: look again after every such point.
bool ClientConnection::attachGone() const {
    return deps_.exited() || !oSkype_;
}

void ClientConnection::AttachPoll() {
    if (attachGone()) {
        Timer1.stop();
        return;
    }
    // processEvents can run code that deletes this object. The pointer then goes null, and every
    // later check returns at once.
    const QPointer<ClientConnection> alive(this);
    QCoreApplication::processEvents();
    if (!alive || attachGone()) {
        return;
    }
    int status = -1;
    platform::step([&] { status = oSkype_->AttachStatus(); });
    QLabel& label = deps_.Label1;
    // Status 0 takes the granted branch. Groups are counted to see whether contacts have arrived
    // yet.
    if (status == 0) {
        Timer1.setInterval(kQuickPollMs);
        int groups = 0;
        platform::step([&] { groups = oSkype_->GroupList().Count(); });
        label.setText(QStringLiteral("Načítám kontakty..."));
        QCoreApplication::processEvents();
        if (!alive || attachGone()) {
            return;
        }
        // With no groups yet, the timer keeps polling quickly and the label keeps its loading
        // text.
        if (groups > 0) {
            Timer1.stop();
            emit contactsDelivered();
            // A window minimised in place of hiding (no tray) stays out of the way too.
            if (deps_.window.isVisible() && !deps_.window.isMinimized()) {
                BringToForeground(&deps_.window);
            }
        }
        return;
    }
    // First unanswered poll: show a wait prompt and slow to 5 s so the client has time to start.
    if (AttachAttempts == 0) {
        label.setText(QStringLiteral("Spouštím program, počkejte prosím"));
        Timer1.setInterval(kSlowPollMs);
    } else if (QWidget* prompt = FindWindowByTitle(QStringLiteral("itečný tip"))) {
        BringToForeground(prompt);
        QCoreApplication::processEvents();
        if (!alive || attachGone()) {
            return;
        }
        label.setText(QStringLiteral("Povolte přístup k programu Skype."));
    } else {
        label.setText(QStringLiteral("Počkejte prosím"));
    }
    QCoreApplication::processEvents();
    if (!alive || attachGone()) {
        return;
    }
    speech::ReaderBridge* reader = deps_.reader();
    // The prompt is spoken only when the label is shown, the program was not started with /h, and
    // a reader exists.
    if (label.isVisible() && !startedHidden() && reader) {
        reader->ReaderVoice(speech::kVoiceSpeak, speech::kNoParam, label.text());
    }
    // Each unanswered poll counts as an attempt and asks again to attach.
    ++AttachAttempts;
    platform::step([&] { oSkype_->AttachClient(kAttachProtocol, false); });
}

void ClientConnection::stop() {
    Timer1.stop();
}

void ClientConnection::release(bool shutDownClient) {
    if (oSkype_ && shutDownClient) {
        platform::step([&] { oSkype_->ClientApp()->ShutdownClient(); });
    }
    oSkype_.reset();
}

}  // namespace mainwindow
