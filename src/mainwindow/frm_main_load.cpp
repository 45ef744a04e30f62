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
#include "app/settings_path.h"
#include "mainwindow/frm_main.h"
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

// A large window that fits the screen, whatever its size.
void frmMain::fitToScreen() {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) {
        return;
    }
    const QRect available = shown->availableGeometry();
    resize(available.width() * 9 / 10, available.height() * 9 / 10);
    move(available.topLeft() + QPoint(available.width() / 20, available.height() / 20));
}

bool frmMain::Form_Load() {
    using platform::step;
    debugLine(QStringLiteral("0.0"));

    // 1. Key preview, the sound folder, the window marks.
    qApp->installEventFilter(this);
    SoundFolder = speech::InstallPath(deps_.defaultInstallFolder) + QStringLiteral("sound/");
    platform::setWindowUserData(this, kUserData);
    platform::SetControlId(txtInfo, kIdSentText);
    platform::SetControlId(txtInfoReceived, kIdReceivedText);
    platform::SetControlId(lstContact, kIdContactList);
    platform::SetControlId(txtAddress, kIdAddress);
    debugLine(QStringLiteral("0.1"));

    // 2. A later instance wakes the first one and ends, touching nothing.
    if (deps_.instance && deps_.instance->claim() == platform::SingleInstance::Claim::Second) {
        setWindowTitle(QString::fromLatin1(kSecondCaption));
        step([&] { deps_.instance->activateFirst(); });
        return false;
    }

    // 3. The caption that other instances look for; from now on requests are answered.
    setWindowTitle(QString::fromLatin1(kCaption));
    CommandLine = deps_.commandLine;
    if (deps_.instance) {
        step([&] {
            deps_.instance->publish({[this] { activationRequest(); },
                                     [this](const QString&) { activationRequest(); },
                                     [this] { exitRequest(); }});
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
            [this] { QTimer::singleShot(0, this, [this] { exitNow(); }); });
        // An empty voice name in the settings takes the screen reader's voice.
        deps_.settings.setReaderVoiceName(
            [this] { return speech_ ? speech_->bridge().ReaderVoiceName() : QString(); });
    }

    // 5. Spoken edit boxes, the frames' captions, the colours.
    if (speech_) {
        using speech::cStandardTextBox;
        step([&] {
            speech::NewTextBoxWrapper(speech_->bridge(), txtInfo,
                                      cStandardTextBox::kKeepCaretOnFocus);
            speech::NewTextBoxWrapper(speech_->bridge(), txtInfoReceived,
                                      cStandardTextBox::kKeepCaretOnFocus);
            speech::NewTextBoxWrapper(speech_->bridge(), txtAddress);
        });
    }
    frmInfo->move(-qAbs(frmInfo->x()) - frmInfo->width(), frmInfo->y());
    frmInfoReceived->move(-qAbs(frmInfoReceived->x()) - frmInfoReceived->width(),
                          frmInfoReceived->y());
    frmInfo->setWindowTitle(QStringLiteral("Odesílaný text"));
    frmInfoReceived->setWindowTitle(QStringLiteral("Přijatý text"));
    txtInfo->setAccessibleName(QStringLiteral("Odesílaný text"));
    txtInfoReceived->setAccessibleName(QStringLiteral("Přijatý text"));
    step([&] { applyColours(); });
    createContactList();
    debugLine(QStringLiteral("2"));

    // 6. Large menus; one layout pass.
    step([&] { applyMenuStyle(); });
    fitToScreen();
    resize(width(), height() + 200 / 15);
    resize(width(), height() - 200 / 15);

    // 7. The settings file, the general settings, the window state.
    step([&] {
        SettingsPath =
            app::ResolveSettingsPath(speech::InstallPath(deps_.preferences.InstallFolder));
    });
    step([&] { deps_.settings.InitGeneral(SettingsPath, QString()); });
    setWindowState(styleState());
    lstContact->hide();

    // 8. The tray icon; the text boxes stay hidden until a conversation opens.
    step([&] { ShellTrayAdd(); });
    txtInfo->hide();
    txtInfoReceived->hide();

    // 9. All settings, the speech service.
    step([&] { deps_.settings.Init(SettingsPath, QString()); });
    if (speech_) {
        step([&] { speech_->voice().form(); });
    }
    txtAddress->setFocusPolicy(Qt::ClickFocus);
    step([&] { ShellTrayModify(); });
    debugLine(QStringLiteral("3"));

    // 10. The contact filter's tick, the font sizes.
    const std::array<QAction*, 4> filters = menus.contactFilters();
    const int filter = deps_.settings.ShowContactsFilter();
    for (size_t i = 0; i < filters.size(); ++i) {
        filters.at(i)->setChecked(static_cast<int>(i) + 1 == filter);
    }
    lstOpenContact->hide();
    SetFontSizes();

    // 11. Hidden in the tray with "/h", else shown.
    if (CommandLine.contains(QStringLiteral("/h"))) {
        hideToTray();
    } else {
        showWithStyle();
        Layout();
    }
    debugLine(QStringLiteral("4"));

    // 12. The client.
    loaded_ = true;
    if (!ClientConnected) {
        ConnectToClient();
    }
    debugLine(QStringLiteral("5"));
    return true;
}

}  // namespace mainwindow
