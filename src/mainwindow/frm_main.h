#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "mainwindow/main_layout.h"
#include "mainwindow/main_menus.h"

class QCloseEvent;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
namespace app {
class cSetting;
}
namespace contacts {
class ContactList;
}
namespace dialogs {
class frmAction;
}
namespace speech {
struct CommonPreferences;
}

namespace platform {
class Registry;
class SingleInstance;
}  // namespace platform
namespace skype {
class Client;
}
namespace speech {
class SpeechOutput;
}

namespace mainwindow {
class PictureButton;
}

namespace mainwindow {

// The program's only permanent window. It loads everything the program needs (Form_Load),
// owns the client object, the timers and the tray icon, turns keys and menu choices into
// commands, and either hides or exits when it is closed.
class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    struct Deps {
        app::cSetting& settings;
        platform::Registry& registry;
        speech::CommonPreferences& preferences;
        // The program's data folder, used when the registry names no install folder.
        QString defaultInstallFolder;
        // The whole command line as one text; only "/h" is looked for in it.
        QString commandLine;
        // Creates the reader bridge, the own voice and the event sounds (start-up step 4).
        std::function<std::unique_ptr<speech::SpeechOutput>()> makeSpeech;
        // Creates the client object; throws skype::ClientError when none can be created.
        std::function<std::unique_ptr<skype::Client>()> makeClient;
        // One instance per session; null to run alone.
        platform::SingleInstance* instance = nullptr;
        // Ends the program after the exit sequence; by default QCoreApplication::quit.
        std::function<void()> quit;
    };

    static constexpr int kUserData = 2110;
    static constexpr const char* kCaption = "Pellamor";
    static constexpr const char* kDesignCaption = "Loading_Phone";
    static constexpr const char* kSecondCaption = "VeskPhoneLoading";
    static constexpr int kMaxTextSize = 200;  // CommandLarger never goes past this (points)
    // Commands of the tray menu, as LastTrayCommand holds them.
    static constexpr int kTrayOpen = 10;
    static constexpr int kTrayExit = 99;

    explicit frmMain(Deps deps, QWidget* parent = nullptr);
    ~frmMain() override;

    // Runs the start-up sequence. Returns false when this process is a second instance and
    // must end at once.
    bool Form_Load();

    // True once the exit sequence has run; the program then ends.
    bool exited() const { return exited_; }

    // Commands other parts of the program call.
    void SayImage(const QString& text);
    void SetFontSizes();
    void CommandLarger();
    void CommandSmaller();
    void CommandRead();
    void ConnectToClient();
    void AttachPoll();
    void Layout();
    // The activation request of a later instance.
    void activationRequest();
    // The exit request of another program: the next close exits; closes now.
    void exitRequest();
    // Exits without asking (also from inside an open exit question): the tray's "Konec",
    // the end of the session, a termination signal.
    void exitNow();
    // Runs the exit sequence now unless it has run: the event loop is ending.
    void finishNow();
    // Saves what the exit sequence saves, without exiting (the session is ending).
    void saveSessionSettings();
    // Left-click (514) or right-click (517) release on the tray icon.
    void trayCallback(int mouseMessage);

    // Menu commands.
    void mnuHide_Click();
    void mnuFileClose_Click();
    void mnuHelpOpen_Click();
    void mnuSettingNewsInfo_Click();
    void mnuShowContacts_Click();

    // Program-wide state of loading and closing.
    QString CommandLine;
    QString SoundFolder;
    QString SettingsPath;
    QString ClientVersionText;
    bool HideOnClose = true;
    bool ForceExit = false;
    int LastTrayCommand = 0;
    int LastKeyCode = 0;
    int LastShift = 0;
    bool ClientConnected = false;
    int AttachAttempts = 0;
    bool NewMessagesPending = false;
    QString ReselectContact;
    QString LastSpokenTooltip;
    bool TrayMenuOpen = false;

    // Controls and timers (public so the behaviours of the window and tests reach them).
    QLineEdit* txtAddress = nullptr;
    QListWidget* lstContact = nullptr;
    QListWidget* lstOpenContact = nullptr;
    QWidget* frmInfoReceived = nullptr;
    QPlainTextEdit* txtInfoReceived = nullptr;
    QListWidget* lstRss = nullptr;
    QWidget* frmInfo = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line3 = nullptr;
    QLabel* Label1 = nullptr;
    mainwindow::PictureButton* PictSmaller = nullptr;
    mainwindow::PictureButton* PictLarger = nullptr;
    mainwindow::PictureButton* PictRead = nullptr;
    mainwindow::PictureButton* PictFind = nullptr;
    mainwindow::PictureButton* PictOpen = nullptr;
    mainwindow::PictureButton* PictRefresh = nullptr;
    mainwindow::PictureButton* PictExit = nullptr;
    mainwindow::PictureButton* PictRight = nullptr;
    mainwindow::PictureButton* PictLeft = nullptr;
    QTimer TimerSetFocus;
    QTimer Timer2;
    QTimer TimerCall;
    QTimer Timer1;
    mainwindow::MainMenus menus;

    speech::SpeechOutput* speech() const { return speech_.get(); }
    contacts::ContactList* contactList() const { return contactList_.get(); }
    skype::Client* oSkype() const { return oSkype_.get(); }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    // The exit question's menu while it is open (tests answer it), else null.
    dialogs::frmAction* exitQuestion() const { return exitQuestion_; }
    // The tray menu while it is open, else null.
    QMenu* trayMenuWidget() const { return trayMenu_; }

  signals:
    // The client has granted access and delivered its contact groups.
    void contactsDelivered();
    // The exit sequence has run; the program ends.
    void exitedProgram();
    // Enter in the contact list: the contact's action menu.
    void contactActionRequested();
    // Back in the full contact list from a conversation: select the conversation's contact.
    void selectConversationContact();
    // The contact list should be shown (it is not visible yet).
    void showContactsRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createControls();
    void createPictureButtons();
    void connectCommands();
    void applyColours();
    void applyMenuStyle();
    Qt::WindowState styleState() const;
    void showWithStyle();
    void hideToTray();
    bool trayUsable();
    bool attachGone() const;
    void fitToScreen();
    mainwindow::LayoutInput layoutInput(int fontSize) const;
    bool roomForTextSize(int points) const;
    void debugLine(const QString& stage);

    // Key handling (key preview: every key of the window reaches these first).
    void Form_KeyDown(int keyCode, int shift);
    bool controlKeyDown(QObject* control, int keyCode, int shift);
    bool controlKeyUp(QObject* control, int keyCode, int shift);
    void returnToContactList();
    void openMenuBar();
    bool closeRequestIsAltF4() const;
    bool isMenuShortcut(const QKeyEvent& key) const;

    // Closing.
    enum class CloseOutcome { Cancel, Hide, Exit };
    CloseOutcome decideClose();
    int askExitQuestion();
    void ExitSequence();

    // Tray icon.
    bool ShellTrayAdd();
    void ShellTrayModify();
    void ShellTrayDelete();
    void trayMenu();

    // Activation.
    void onActivated();
    void Timer2_Timer();
    void TimerSetFocus_Timer();
    void announceFocusedControl();

    void failedToConnect(int number, const QString& description);
    void createContactList();

    Deps deps_;
    std::unique_ptr<speech::SpeechOutput> speech_;
    std::unique_ptr<skype::Client> oSkype_;
    std::unique_ptr<contacts::ContactList> contactList_;
    QSystemTrayIcon* tray_ = nullptr;
    dialogs::frmAction* exitQuestion_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool exited_ = false;
    bool loaded_ = false;
    bool altAlone_ = false;  // Alt went down and no other key since
};

}  // namespace mainwindow
