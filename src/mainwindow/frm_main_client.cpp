// Connecting to the client and waiting until it has granted access and delivered its
// contacts.
#include <QCoreApplication>
#include <QLabel>
#include <cstdlib>

#include "dialogs/show_dialog.h"
#include "mainwindow/foreground.h"
#include "mainwindow/frm_main.h"
#include "platform/step.h"
#include "skype/client.h"
#include "skype/client_error.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"

namespace mainwindow {

namespace {

constexpr int kAttachProtocol = 8;
// While the client has not answered yet, or has granted access but not yet delivered its
// contacts, the poll looks often, so the list appears as soon as it can.
constexpr int kQuickPollMs = 100;
constexpr int kSlowPollMs = 5000;

// The client is taken as not running when its version text names no version it speaks.
bool clientRunning(const QString& version) {
    return !version.isEmpty() &&
           (version.contains(QStringLiteral("5.")) || version.contains(QStringLiteral("4.")));
}

}  // namespace

void frmMain::ConnectToClient() {
    try {
        oSkype_ = deps_.makeClient();
        ClientVersionText.clear();
        platform::step([&] { ClientVersionText = oSkype_->ClientVersion(); });
        if (!clientRunning(ClientVersionText)) {
            oSkype_->ClientApp()->StartClient(true, false);
        }
        if (oSkype_) {
            oSkype_->AttachClient(kAttachProtocol, false);
            Timer1.setInterval(kQuickPollMs);
            Timer1.start();
        }
        ClientConnected = true;
    } catch (const skype::ClientError& error) {
        failedToConnect(error.number(), error.description());
    } catch (const std::exception& error) {
        failedToConnect(0, QString::fromUtf8(error.what()));
    }
}

void frmMain::failedToConnect(int number, const QString& description) {
    const qint64 absolute = std::llabs(static_cast<qint64>(number));
    QString text;
    if (absolute == 429 || absolute == 2147220985LL) {
        text = QStringLiteral("Chyba spuštění. Ověřte, zda je program Skype nainstalován.");
    } else {
        text = QStringLiteral("Chyba spuštění Skype. ") + description + QStringLiteral(" (") +
               QString::number(absolute) + QStringLiteral(")");
    }
    if (speech_) {
        QString spec = text;
        platform::step([&] {
            dialogs::ShowDialog(speech_->bridge(), deps_.preferences, dialogs::kNotice, spec,
                                isVisible() ? this : nullptr);
        });
    }
    ForceExit = true;
    close();
}

// Letting events run may have ended the program (an exit request, the tray's "Konec") and
// released the client: look again after every such point.
bool frmMain::attachGone() const {
    return exited_ || !oSkype_;
}

void frmMain::AttachPoll() {
    if (attachGone()) {
        Timer1.stop();
        return;
    }
    const QPointer<frmMain> alive(this);
    QCoreApplication::processEvents();
    if (!alive || attachGone()) {
        return;
    }
    int status = -1;
    platform::step([&] { status = oSkype_->AttachStatus(); });
    if (status == 0) {
        Timer1.setInterval(kQuickPollMs);
        int groups = 0;
        platform::step([&] { groups = oSkype_->GroupList().Count(); });
        Label1->setText(QStringLiteral("Načítám kontakty..."));
        QCoreApplication::processEvents();
        if (!alive || attachGone()) {
            return;
        }
        if (groups > 0) {
            Timer1.stop();
            emit contactsDelivered();
            // A window minimised in place of hiding (no tray) stays out of the way too.
            if (isVisible() && !isMinimized()) {
                mainwindow::BringToForeground(this);
            }
        }
        return;
    }
    if (AttachAttempts == 0) {
        Label1->setText(QStringLiteral("Spouštím program, počkejte prosím"));
        Timer1.setInterval(kSlowPollMs);
    } else if (QWidget* prompt = mainwindow::FindWindowByTitle(QStringLiteral("itečný tip"))) {
        mainwindow::BringToForeground(prompt);
        QCoreApplication::processEvents();
        if (!alive || attachGone()) {
            return;
        }
        Label1->setText(QStringLiteral("Povolte přístup k programu Skype."));
    } else {
        Label1->setText(QStringLiteral("Počkejte prosím"));
    }
    QCoreApplication::processEvents();
    if (!alive || attachGone()) {
        return;
    }
    if (Label1->isVisible() && !CommandLine.contains(QStringLiteral("/h")) && speech_) {
        speech_->bridge().ReaderVoice(2, 0, Label1->text());
    }
    ++AttachAttempts;
    platform::step([&] { oSkype_->AttachClient(kAttachProtocol, false); });
}

}  // namespace mainwindow
