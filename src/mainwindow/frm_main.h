#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "dialogs/dialog_values.h"
#include "mainwindow/key_table.h"
#include "mainwindow/main_menus.h"
#include "mainwindow/main_widgets.h"

class QCloseEvent;

namespace app {
class cSetting;
}
namespace calls {
class Calls;
}
namespace contacts {
class ContactDetailsWindow;
class ContactList;
class ContactManagement;
}  // namespace contacts
namespace messages {
class Messages;
}
namespace platform {
class KeyHook;
class RadioNotice;
class Registry;
class SingleInstance;
struct KeyHookActions;
}  // namespace platform
namespace presence {
class Presence;
}
namespace skype {
class Client;
}
namespace speech {
class ReaderBridge;
class SpeechOutput;
struct CommonPreferences;
}  // namespace speech

namespace mainwindow {

class ClientConnection;
class KeyPreview;
class MainView;
class SpokenTooltips;
class TextSize;
class TrayIcon;
class WindowActivation;
class WindowClosing;

// The program's only permanent window. It creates the controls and menus, builds one object
// per behaviour and connects them, loads everything the program needs (Form_Load) and runs
// the exit sequence when a close request ends the program.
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
        // Installs the system-wide key hook (start-up step 8); null for none.
        std::function<std::unique_ptr<platform::KeyHook>(platform::KeyHookActions)> installHook;
        // Tells a radio player when calls start and end; null for none.
        platform::RadioNotice* radio = nullptr;
    };

    static constexpr int kUserData = 2110;
    static constexpr const char* kDesignCaption = "Loading_Phone";
    static constexpr const char* kSecondCaption = "VeskPhoneLoading";

    explicit frmMain(Deps deps, QWidget* parent = nullptr);
    ~frmMain() override;

    // Runs the start-up sequence. Returns false when this process is a second instance and
    // must end at once.
    bool Form_Load();

    // True once the exit sequence has run; the program then ends.
    bool exited() const { return exited_; }
    // Exits without asking (also from inside an open exit question): the tray's "Konec",
    // the end of the session, a termination signal.
    void exitNow();
    // Runs the exit sequence now unless it has run: the event loop is ending.
    void finishNow();
    // Saves what the exit sequence saves, without exiting (the session is ending).
    void saveSessionSettings();
    // Places the controls for the window's size and text size.
    void Layout();

    // The behaviours, for the program's start-up probe and for tests.
    const MainMenus& menus() const { return menus_; }
    speech::SpeechOutput* speech() const { return speech_.get(); }
    ClientConnection& connection() const { return *connection_; }
    contacts::ContactList* contactList() const { return contactList_.get(); }
    contacts::ContactManagement* management() const { return management_.get(); }
    dialogs::DialogValues& dialogValues() { return dialogValues_; }
    MainView& view() const { return *view_; }
    KeyPreview& keys() const { return *keys_; }
    WindowClosing& closing() const { return *closing_; }
    TrayIcon& tray() const { return *tray_; }
    WindowActivation& activation() const { return *activation_; }
    SpokenTooltips& tooltips() const { return *tooltips_; }
    TextSize& textSize() const { return *textSize_; }
    messages::Messages& messages() const { return *messages_; }
    calls::Calls& calls() const { return *calls_; }
    // The system-wide key hook; null before start-up installed it and after the exit.
    platform::KeyHook* keyHook() const { return keyHook_.get(); }
    // The settings file found at start-up.
    const QString& settingsPath() const { return SettingsPath; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createBehaviours();
    void createContactList();
    void connectCommands();
    void runKeyCommand(KeyCommand command);
    void installKeyHook();
    void connectClient(skype::Client* client);
    void exitSequence();
    void debugLine(const QString& stage);
    // The screen-reader bridge; null until start-up has created it.
    speech::ReaderBridge* reader() const;

    Deps deps_;
    MainWidgets widgets_;
    MainMenus menus_;
    dialogs::DialogValues dialogValues_;  // what the text-entry and search dialogs hand back
    QString SettingsPath;
    std::unique_ptr<speech::SpeechOutput> speech_;
    std::unique_ptr<ClientConnection> connection_;
    std::unique_ptr<contacts::ContactList> contactList_;
    std::unique_ptr<contacts::ContactDetailsWindow> details_;
    std::unique_ptr<contacts::ContactManagement> management_;
    std::unique_ptr<MainView> view_;
    std::unique_ptr<KeyPreview> keys_;
    std::unique_ptr<WindowClosing> closing_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<WindowActivation> activation_;
    std::unique_ptr<SpokenTooltips> tooltips_;
    std::unique_ptr<TextSize> textSize_;
    std::unique_ptr<messages::Messages> messages_;
    std::unique_ptr<calls::Calls> calls_;
    std::unique_ptr<presence::Presence> presence_;
    std::unique_ptr<platform::KeyHook> keyHook_;
    bool exited_ = false;
};

}  // namespace mainwindow
