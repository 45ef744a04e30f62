// The start-up sequence: everything the program needs is created here, in a fixed order.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "app/csetting.h"
#include "app/program_caption.h"
#include "app/settings_path.h"
#include "calls/calls.h"
#include "contacts/contact_list.h"
#include "dialogs/menu_style.h"
#include "mainwindow/client_connection.h"
#include "mainwindow/control_placement.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/main_view.h"
#include "mainwindow/text_size.h"
#include "mainwindow/tray_icon.h"
#include "mainwindow/window_activation.h"
#include "mainwindow/window_closing.h"
#include "platform/key_hook.h"
#include "platform/single_instance.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/edit/standard_text_box.h"
#include "speech/file_routines.h"
#include "speech/speech_output.h"

namespace mainwindow {

namespace {

// Control identifiers the screen reader recognises the main controls by.
constexpr int kIdSentText = 18;
constexpr int kIdReceivedText = 3;
constexpr int kIdContactList = 16;
constexpr int kIdAddress = 4;

}  // namespace

bool frmMain::Form_Load() {
    using platform::step;
    debugLine(QStringLiteral("0.0"));

    // 1. Key preview, the window marks.
    qApp->installEventFilter(keys_.get());
    platform::setWindowUserData(this, kUserData);
    const MainWidgets& w = widgets_;
    platform::SetControlId(w.txtInfo, kIdSentText);
    platform::SetControlId(w.txtInfoReceived, kIdReceivedText);
    platform::SetControlId(w.lstContact, kIdContactList);
    platform::SetControlId(w.txtAddress, kIdAddress);
    debugLine(QStringLiteral("0.1"));

    // 2. A later instance wakes the first one and ends, touching nothing.
    if (deps_.instance && deps_.instance->claim() == platform::SingleInstance::Claim::Second) {
        setWindowTitle(QString::fromLatin1(kSecondCaption));
        step([&] { deps_.instance->activateFirst(); });
        return false;
    }

    // 3. The caption that other instances look for; from now on requests are answered.
    setWindowTitle(QString::fromLatin1(app::kCaption));
    connection_->setCommandLine(deps_.commandLine);
    if (deps_.instance) {
        step([&] {
            deps_.instance->publish(
                {[this] { activation_->activationRequest(); },
                 [this](const QString& recipient) { calls_->PhCall(recipient); },
                 [this] { closing_->exitNow(); }});
        });
    }
    debugLine(QStringLiteral("1"));

    // 4. The screen-reader bridge.
    step(
        [&] { speech::InitCommon(deps_.preferences, deps_.registry, deps_.defaultInstallFolder); });
    step([&] { speech_ = deps_.makeSpeech(); });
    if (speech_) {
        speech_->bridge().setMainWindow(this);
        step([&] { speech_->bridge().ReaderConnect(true); });
        // A screen reader lost for good ends the program through its exit sequence, once
        // the handler that noticed it has finished.
        speech_->bridge().setReaderLostHandler(
            [this] { QTimer::singleShot(0, this, [this] { closing_->exitNow(); }); });
        // An empty voice name in the settings takes the screen reader's voice.
        deps_.settings.setReaderVoiceName(
            [this] { return speech_ ? speech_->bridge().ReaderVoiceName() : QString(); });
    }

    // 5. Spoken edit boxes, the frames' captions, the colours.
    if (speech_) {
        using speech::cStandardTextBox;
        step([&] {
            speech::NewTextBoxWrapper(speech_->bridge(), w.txtInfo,
                                      cStandardTextBox::kKeepCaretOnFocus);
            speech::NewTextBoxWrapper(speech_->bridge(), w.txtInfoReceived,
                                      cStandardTextBox::kKeepCaretOnFocus);
            speech::NewTextBoxWrapper(speech_->bridge(), w.txtAddress);
        });
    }
    w.frmInfo->move(-qAbs(w.frmInfo->x()) - w.frmInfo->width(), w.frmInfo->y());
    w.frmInfoReceived->move(-qAbs(w.frmInfoReceived->x()) - w.frmInfoReceived->width(),
                            w.frmInfoReceived->y());
    w.frmInfo->setWindowTitle(QStringLiteral("Odesílaný text"));
    w.frmInfoReceived->setWindowTitle(QStringLiteral("Přijatý text"));
    w.txtInfo->setAccessibleName(QStringLiteral("Odesílaný text"));
    w.txtInfoReceived->setAccessibleName(QStringLiteral("Přijatý text"));
    step([&] { applyMainColours(*this, w, deps_.preferences); });
    createContactList();
    debugLine(QStringLiteral("2"));

    // 6. Large menus; one layout pass.
    step([&] { dialogs::applyMenuStyle(*menuBar(), deps_.preferences); });
    view_->fitToScreen();
    resize(width(), height() + 200 / 15);
    resize(width(), height() - 200 / 15);

    // 7. The settings file, the general settings, the window state.
    step([&] {
        SettingsPath =
            app::ResolveSettingsPath(speech::InstallPath(deps_.preferences.InstallFolder));
    });
    step([&] { deps_.settings.InitGeneral(SettingsPath, QString()); });
    setWindowState(view_->styleState());
    w.lstContact->hide();

    // 8. The system-wide keys, the tray icon; the text boxes stay hidden until a
    //    conversation opens.
    step([&] { installKeyHook(); });
    step([&] { tray_->ShellTrayAdd(); });
    w.txtInfo->hide();
    w.txtInfoReceived->hide();

    // 9. All settings, the speech service.
    step([&] { deps_.settings.Init(SettingsPath, QString()); });
    if (speech_) {
        step([&] { speech_->voice().form(); });
    }
    w.txtAddress->setFocusPolicy(Qt::ClickFocus);
    if (keyHook_) {
        keyHook_->logic().setShowWindowKey(static_cast<quint32>(deps_.settings.HotKeyCall()));
    }
    step([&] { tray_->refreshIcon(); });
    debugLine(QStringLiteral("3"));

    // 10. The contact filter's tick, the font sizes.
    contacts::tickContactFilter(menus_.contactFilters(), deps_.settings.ShowContactsFilter());
    w.lstOpenContact->hide();
    textSize_->SetFontSizes();

    // 11. Hidden in the tray with "/h", else shown.
    if (connection_->startedHidden()) {
        view_->hideToTray();
    } else {
        view_->showWithStyle();
        Layout();
    }
    debugLine(QStringLiteral("4"));

    // 12. The client.
    if (!connection_->connected()) {
        connection_->ConnectToClient();
    }
    debugLine(QStringLiteral("5"));
    return true;
}

}  // namespace mainwindow
