// Closing the main window: hide to the tray, or ask, or exit.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "app/csetting.h"
#include "dialogs/frm_action.h"
#include "mainwindow/frm_main.h"
#include "platform/keys.h"
#include "platform/single_instance.h"
#include "platform/step.h"
#include "skype/client.h"
#include "speech/speech_output.h"

namespace mainwindow {

namespace {

enum ExitAnswer { kExitNow = 1, kHideNow = 2, kAlwaysExit = 3, kAlwaysHide = 4 };

QString exitQuestionSpec() {
    const QString name = QString::fromLatin1(frmMain::kCaption);
    return QStringLiteral("Co dělat?;Ukončit ") + name + QStringLiteral(";Skrýt ") + name +
           QStringLiteral(
               ";Vždy ukončit a příště se již neptat;Vždy skrýt a příště se již "
               "neptat;Zpět");
}

}  // namespace

// Alt+F4 in this window. A window manager usually takes Alt+F4 itself and only sends a
// close request, as its close box does; such a request that arrives while Alt, pressed in
// this window with no key since, is still held counts as Alt+F4 too.
bool frmMain::closeRequestIsAltF4() const {
    if (LastKeyCode == platform::kKeyF4 && LastShift == platform::kAltMask) {
        return true;
    }
    return LastKeyCode == platform::kKeyMenu && altAlone_ &&
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (exited_) {
        event->accept();
        return;
    }
    switch (decideClose()) {
        case CloseOutcome::Cancel:
            event->ignore();
            return;
        case CloseOutcome::Hide:
            event->ignore();
            hideToTray();
            return;
        case CloseOutcome::Exit:
            ExitSequence();
            event->accept();
            return;
    }
}

frmMain::CloseOutcome frmMain::decideClose() {
    bool choseExit = false;
    if (LastTrayCommand != kTrayExit && closeRequestIsAltF4()) {
        const auto silence = [this] {
            if (speech_) {
                speech_->bridge().ReaderVoice(4, 0, QString());
            }
        };
        const int mode = deps_.settings.ExitMode();
        if (mode == 1) {
            silence();
            HideOnClose = false;
        } else if (mode == 2) {
            HideOnClose = true;
        } else {
            const int answer = askExitQuestion();
            if (ForceExit) {
                // An exit request arrived while the question was open and closed it.
                HideOnClose = false;
            } else {
                switch (answer) {
                    case kExitNow:
                        silence();
                        HideOnClose = false;
                        choseExit = true;
                        break;
                    case kHideNow:
                        break;
                    case kAlwaysExit:
                        silence();
                        HideOnClose = false;
                        deps_.settings.setExitMode(1);
                        break;
                    case kAlwaysHide:
                        HideOnClose = true;
                        deps_.settings.setExitMode(2);
                        break;
                    default:  // "Zpět" or closed without a choice
                        return CloseOutcome::Cancel;
                }
            }
        }
        LastKeyCode = 0;
        LastShift = 0;
    }
    if (speech_) {
        speech_->bridge().NotifyReaderWindow(0);
    }
    if (ForceExit || !HideOnClose || choseExit) {
        return CloseOutcome::Exit;
    }
    return CloseOutcome::Hide;
}

// The spoken action menu with the five answers; -1 when it closed without a choice.
int frmMain::askExitQuestion() {
    if (!speech_) {
        return kExitNow;  // nobody to ask: an explicit Alt+F4 exits
    }
    auto menu = std::make_unique<dialogs::frmAction>(speech_->bridge(), deps_.preferences, this);
    menu->setObjectName(QStringLiteral("frmAction"));
    for (int item = 1; item <= 4; ++item) {
        menu->BlockOnAction(item, 3);
    }
    // Modal to this window only: the tray's "Konec" must still reach the program.
    menu->setWindowModality(Qt::WindowModal);
    exitQuestion_ = menu.get();
    menu->InitActions(exitQuestionSpec());
    const int choice = menu->ActionChoice;
    exitQuestion_ = nullptr;
    return choice;
}

// Ends the program without asking: the tray's "Konec", another program's exit request, the
// end of the session. An exit question that is open is closed; its close then exits.
void frmMain::exitNow() {
    if (exited_) {
        return;
    }
    HideOnClose = false;
    ForceExit = true;
    if (exitQuestion_) {
        exitQuestion_->close();
        return;
    }
    close();
}

void frmMain::finishNow() {
    if (!exited_) {
        ExitSequence();
    }
}

void frmMain::saveSessionSettings() {
    platform::step([&] { deps_.settings.SaveRSSSettings(); });
    platform::step([&] { deps_.settings.SaveGeneralSetting(SettingsPath); });
}

void frmMain::ExitSequence() {
    using platform::step;
    exited_ = true;
    Timer1.stop();
    Timer2.stop();
    TimerCall.stop();
    TimerSetFocus.stop();
    step([&] { deps_.settings.SaveRSSSettings(); });
    // The dialogs and the speech service window.
    if (speech_) {
        step([&] {
            // Closing the form unloads it; asking for form() again would load it anew.
            if (speech_->voice().isLoaded()) {
                speech_->voice().form().close();
            }
            if (speech_->voice().isLoaded()) {
                speech_->voice().form().Unload();
            }
        });
    }
    step([&] { deps_.settings.SaveGeneralSetting(SettingsPath); });
    if (speech_) {
        step([&] { speech_->bridge().ReaderDisconnect(); });
        step([&] { speech_->bridge().setReader(nullptr); });
    }
    qApp->removeEventFilter(this);
    if (deps_.instance) {
        step([&] { deps_.instance->withdraw(); });
    }
    step([&] { ShellTrayDelete(); });
    if (oSkype_ && deps_.settings.CloseSkype() == 1) {
        step([&] { oSkype_->ClientApp()->ShutdownClient(); });
    }
    oSkype_.reset();
    emit exitedProgram();
    if (deps_.quit) {
        deps_.quit();
    } else {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

}  // namespace mainwindow
