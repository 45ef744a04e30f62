#include "mainwindow/frm_main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/csetting.h"
#include "calls/calls.h"
#include "contacts/contact_list.h"
#include "dialogs/frm_action.h"
#include "dialogs/frm_msg12.h"
#include "exit_question.h"
#include "fake_key_hook.h"
#include "mainwindow/client_connection.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/tray_icon.h"
#include "mainwindow/window_activation.h"
#include "mainwindow/window_closing.h"
#include "messages/messages.h"
#include "platform/registry.h"
#include "platform/window_marks.h"
#include "skype/client_error.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"
#include "support/two_contacts.h"

namespace {

// The lines the main window writes while it loads.
QStringList* g_debugLines = nullptr;
void captureDebug(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (g_debugLines && context.category &&
        QByteArray(context.category) == QByteArrayLiteral("pellamor.debugout")) {
        g_debugLines->append(message);
    }
}

// On the screen for the user: neither hidden nor minimised. Without a tray (as offscreen)
// hiding minimises the window, so the task list still reaches it.
bool onScreen(const QWidget& window) {
    return window.isVisible() && !window.isMinimized();
}

class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() : registry(home.filePath(QStringLiteral("registry.reg"))) {
        preferences.InstallFolder = QStringLiteral(PELLAMOR_BUILD_DATA_DIR);
    }

    ~MainWindowTest() override {
        window.reset();
        QApplication::processEvents();
    }

    // Creates and loads the window on the quick scenario; `makeClient` replaces the client.
    void load(const QString& commandLine = {}) {
        mainwindow::frmMain::Deps deps{settings,
                                       registry,
                                       preferences,
                                       QStringLiteral(PELLAMOR_BUILD_DATA_DIR),
                                       commandLine,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       [this] { ++quits; },
                                       {},
                                       nullptr};
        deps.installHook = [this](platform::KeyHookActions actions) {
            auto hook = std::make_unique<FakeKeyHook>(std::move(actions));
            keyHook = hook.get();
            return hook;
        };
        deps.makeSpeech = [this] {
            speech::SpeechOptions options;
            options.reader = options.engine = options.sound = QStringLiteral("silent");
            auto speech =
                std::make_unique<speech::SpeechOutput>(options, settings, registry, preferences);
            auto recording = std::make_unique<RecordingReader>();
            recording->voiceName = readerVoiceName;
            reader = recording.get();
            speech->bridge().setReader(std::move(recording));
            return speech;
        };
        deps.makeClient = makeClient ? makeClient : []() -> std::unique_ptr<skype::Client> {
            auto client = std::make_unique<skype::sim::SimClient>(
                skype::sim::parseScenario(kTwoContactsScenario, QStringLiteral("test")), nullptr);
            client->setDelayScale(0.0);
            return client;
        };
        window = std::make_unique<mainwindow::frmMain>(std::move(deps));
        ASSERT_TRUE(window->Form_Load());
    }

    // The window's controls, by their object names.
    template <typename T>
    T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* lstContact() const { return control<QListWidget>("lstContact"); }
    QListWidget* lstOpenContact() const { return control<QListWidget>("lstOpenContact"); }
    QListWidget* lstRss() const { return control<QListWidget>("lstRss"); }
    QLineEdit* txtAddress() const { return control<QLineEdit>("txtAddress"); }
    QPlainTextEdit* txtInfo() const { return control<QPlainTextEdit>("txtInfo"); }
    QPlainTextEdit* txtInfoReceived() const { return control<QPlainTextEdit>("txtInfoReceived"); }
    QLabel* Label1() const { return control<QLabel>("Label1"); }

    // Polls the attach timer until the contacts have arrived (bounded).
    void attach() {
        QSignalSpy delivered(&window->connection(),
                             &mainwindow::ClientConnection::contactsDelivered);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window->connection().AttachPoll();
                return !delivered.isEmpty();
            },
            2000));
    }

    // Runs `drive` on the modal window that `open` shows, once its loop runs.
    template <typename Open>
    void whileModal(Open open, const std::function<void(QWidget*)>& drive) {
        bool driven = false;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr) << "no modal window opened";
            driven = true;
            drive(modal);
        });
        open();
        EXPECT_TRUE(driven);
    }

    // Alt+F4 typed in the active window, in the control that has the focus; the window posts
    // its close request itself.
    void typeAltF4() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), Qt::Key_F4, Qt::AltModifier);
    }

    // "Konec" chosen in the tray icon's menu. Offscreen there is no tray to click: the
    // icon's own handler for a right click is called.
    void chooseTrayExit() {
        QObject pending;
        QTimer::singleShot(0, &pending, [this] {
            QMenu* menu = window->tray().menu();
            ASSERT_NE(menu, nullptr);
            menu->setActiveAction(menu->actions().at(2));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        window->tray().trayCallback(mainwindow::TrayIcon::kRightButtonUp);
    }

    WhenExitQuestionOpens::Question exitQuestion() const {
        return [this] { return window->closing().exitQuestion(); };
    }

    TempConfigHome home;
    platform::Registry registry;
    speech::CommonPreferences preferences;
    app::cSetting settings{app::cSetting::Hooks{}};
    RecordingReader* reader = nullptr;
    QString readerVoiceName = QStringLiteral("Zuzana");
    std::function<std::unique_ptr<skype::Client>()> makeClient;
    FakeKeyHook* keyHook = nullptr;
    std::unique_ptr<mainwindow::frmMain> window;
    int quits = 0;
};

TEST_F(MainWindowTest, LoadsInOrderMarksItsWindowAndAnswersToItsCaption) {
    QStringList lines;
    g_debugLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("pellamor.debugout=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    load();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_debugLines = nullptr;

    QStringList stages;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("frmMain.Load "))) {
            stages << line.mid(13);
        }
    }
    EXPECT_EQ(stages, (QStringList{"0.0", "0.1", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pellamor"));
    EXPECT_EQ(platform::windowUserData(window.get()), 2110);
    EXPECT_EQ(platform::GetControlId(txtInfo()), 18);
    EXPECT_EQ(platform::GetControlId(txtInfoReceived()), 3);
    EXPECT_EQ(platform::GetControlId(lstContact()), 16);
    EXPECT_EQ(platform::GetControlId(txtAddress()), 4);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(lstContact()->isVisible());
    EXPECT_FALSE(txtInfo()->isVisible());
    EXPECT_TRUE(window->connection().connected());
    EXPECT_TRUE(window->connection().attachTimer().isActive());
    EXPECT_EQ(window->connection().attachTimer().interval(), 100);
    EXPECT_TRUE(QFileInfo::exists(window->settingsPath()));
}

// The contacts fill the list once the client delivers them; a window started hidden stays
// out of sight meanwhile.
TEST_F(MainWindowTest, ContactsArriveWhetherShownOrStartedHidden) {
    for (const QString& commandLine : {QString(), QStringLiteral("--x/hide")}) {
        SCOPED_TRACE(commandLine.toStdString());
        const bool hidden = !commandLine.isEmpty();
        load(commandLine);
        EXPECT_EQ(onScreen(*window), !hidden);
        attach();
        EXPECT_FALSE(window->connection().attachTimer().isActive());
        // The label then tells the count or, once the list has been announced, the
        // selected contact's status.
        EXPECT_EQ(lstContact()->count(), 2);
        EXPECT_TRUE(lstContact()->isVisibleTo(window.get()));
        EXPECT_EQ(onScreen(*window), !hidden);
        EXPECT_NE(Label1()->text(), QStringLiteral("Načítám kontakty..."));
        window.reset();
    }
}

// Without a client the program ends through its exit sequence once the report is read.
TEST_F(MainWindowTest, AClientThatCannotBeCreatedEndsTheProgram) {
    makeClient = []() -> std::unique_ptr<skype::Client> {
        throw skype::ClientError(429, QStringLiteral("no client"));
    };
    bool reported = false;
    whileModal([&] { load(); },
               [&](QWidget* modal) {
                   reported = qobject_cast<dialogs::frmMsg12*>(modal) != nullptr;
                   QTest::keyClick(modal, Qt::Key_Return);
               });
    EXPECT_TRUE(reported);
    EXPECT_TRUE(window->exited());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->connection().connected());
}

// Closing the whole window: the exit question shown and answered, the setting saved, the
// window hidden or the program ended. Every answer and setting is in the close decision's
// own table; these rows carry each outcome through the window once.
TEST_F(MainWindowTest, CloseTable) {
    enum Outcome { Hide, Exit, Stay };
    constexpr int kNoAltF4 = -2;
    struct Case {
        const char* name;
        int exitMode;
        // The answer to the question that Alt+F4 typed in the window asks first: Down
        // presses before Return; kNoAltF4 when no Alt+F4 is typed.
        int answer;
        std::function<void()> request;  // the close request that follows, if any
        Outcome outcome;
        int exitModeAfter;
    };
    // Offscreen no window manager sends the close box's request: it is made here.
    const auto closeBox = [this] { window->close(); };
    const auto fileExit = [this] { window->menus().mnuFileClose->trigger(); };
    const auto trayExit = [this] {
        chooseTrayExit();
        EXPECT_EQ(window->closing().lastTrayCommand(), mainwindow::TrayIcon::kTrayExit);
    };
    const Case cases[] = {
        {"close box", 0, kNoAltF4, closeBox, Hide, 0},
        {"Alt+F4, answer 3: always exit", 0, 2, {}, Exit, 1},
        {"Alt+F4, answer 5: back", 0, 4, {}, Stay, 0},
        {"File > Exit after Alt+F4 and answer 5", 0, 4, fileExit, Exit, 0},
        {"exit request of another program", 2, kNoAltF4, [this] { window->exitNow(); }, Exit, 2},
        {"tray menu Konec after Alt+F4 and answer 5", 0, 4, trayExit, Exit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        settings.setExitMode(c.exitMode);
        const bool altF4 = c.answer != kNoAltF4;
        WhenExitQuestionOpens question(exitQuestion(), [&](dialogs::frmAction& menu) {
            EXPECT_EQ(menu.label(0)->text(), QStringLiteral("Co dělat?"));
            EXPECT_EQ(menu.label(1)->text(), QStringLiteral("Ukončit Pellamor"));
            pressDowns(altF4 ? c.answer : -1)(menu);
        });
        if (altF4) {
            typeAltF4();
            ASSERT_TRUE(QTest::qWaitFor([&] { return question.answered(1); }, 2000));
        }
        if (c.request) {
            c.request();
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return c.outcome == Exit   ? window->exited()
                       : c.outcome == Hide ? !onScreen(*window)
                                           : true;
            },
            2000));
        EXPECT_EQ(question.times(), altF4 ? 1 : 0);
        EXPECT_EQ(window->exited(), c.outcome == Exit);
        EXPECT_EQ(onScreen(*window), c.outcome == Stay);
        EXPECT_EQ(settings.ExitMode(), c.exitModeAfter);
        if (c.outcome == Stay) {
            EXPECT_EQ(window->keys().lastKeyCode(), 115);  // "Zpět" leaves the key as it was
        }
        if (c.outcome == Exit) {
            EXPECT_EQ(window->connection().client(), nullptr);  // released by the exit sequence
            const QString saved = QString::fromUtf8(readAllBytes(window->settingsPath()));
            EXPECT_TRUE(saved.contains(QStringLiteral("ExitMode=%1").arg(c.exitModeAfter)))
                << saved.toStdString();
        }
        window.reset();
        settings.setExitMode(0);
    }
}

// The window's wiring: each key, menu item and window event reaches the behaviour that
// serves it (the behaviours themselves are tested on their own).
TEST_F(MainWindowTest, KeysMenusAndWindowEventsReachTheirBehaviours) {
    registry.writeString(QStringLiteral("Software\\Korvath\\Common"),
                         QStringLiteral("HelpViewerPath"), QStringLiteral("chybi/prohlizec"));
    load();
    attach();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const mainwindow::MainMenus& menus = window->menus();

    // The contact list's keys: hang up, properties, remove, and the contact's action menu.
    lstContact()->setFocus();
    QSignalSpy hangUp(menus.mnuCallHangUp, &QAction::triggered);
    QSignalSpy properties(menus.mnuContactProperties, &QAction::triggered);
    QSignalSpy remove(menus.mnuRemoveContact, &QAction::triggered);
    QTest::keyClick(lstContact(), Qt::Key_Escape);
    QStringList opened;
    const auto closeIt = [&](QWidget* modal) {
        opened << modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    };
    const auto backInTheList = [&] {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        lstContact()->setFocus();
    };
    whileModal([&] { QTest::keyClick(lstContact(), Qt::Key_Return, Qt::AltModifier); }, closeIt);
    backInTheList();
    whileModal([&] { QTest::keyClick(lstContact(), Qt::Key_Delete); }, closeIt);
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("Vlastnosti kontaktu"), QStringLiteral("Pellamor")}));
    backInTheList();
    EXPECT_EQ(hangUp.size(), 1);
    EXPECT_EQ(properties.size(), 1);
    EXPECT_EQ(remove.size(), 1);
    bool actionMenuShown = false;
    whileModal([&] { QTest::keyClick(lstContact(), Qt::Key_Return); },
               [&](QWidget* modal) {
                   actionMenuShown = modal == window->contactList()->actionMenu();
                   QTest::keyClick(modal, Qt::Key_Escape);
               });
    EXPECT_TRUE(actionMenuShown);

    // Escape in a text panel: back to all contacts, the conversation panels hidden.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    txtInfo()->show();
    txtInfo()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), txtInfo());
    QSignalSpy allContacts(menus.mnuShowContacts, &QAction::triggered);
    reader->calls.clear();
    QTest::keyClick(txtInfo(), Qt::Key_Escape);
    EXPECT_EQ(allContacts.size(), 1);
    EXPECT_TRUE(reader->calls.contains(QStringLiteral("Voice|12|1|")));
    EXPECT_FALSE(txtInfo()->isVisible());
    EXPECT_TRUE(lstContact()->isVisible());

    // The help menu item opens the help page (here: its viewer is missing, and said so).
    reader->calls.clear();
    menus.mnuHelpOpen->trigger();
    EXPECT_TRUE(
        reader->calls.contains(QStringLiteral("Voice|7|1|Nepodařilo se spustit help|Chyba")))
        << reader->calls.join('\n').toStdString();

    // Coming back with news pending starts the news question's timer.
    window->messages().setNewMessagesPending(true);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_TRUE(window->messages().newsTimer().isActive());
    window->messages().stop();

    // Another instance's activation request shows a hidden window again.
    window->close();
    ASSERT_FALSE(onScreen(*window));
    window->activation().activationRequest();
    EXPECT_TRUE(onScreen(*window));
}

// The window's menu commands work from every kind of control, also where the control has
// a use of its own for the key (Ctrl+Z is Undo in a text box).
TEST_F(MainWindowTest, MenuShortcutsWorkFromEveryControl) {
    load();
    attach();  // the contacts arrive: the list shows under its heading
    // No conversation opens yet: its text panels are shown as opening one would show them.
    txtInfo()->show();
    txtInfoReceived()->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    txtInfo()->setFocus();
    QTest::keyClicks(txtInfo(), QStringLiteral("Ahoj"));
    ASSERT_EQ(txtInfo()->toPlainText(), QStringLiteral("Ahoj"));
    const struct {
        QAction* action;
        QKeyCombination key;
    } shortcuts[] = {
        {window->menus().mnuMood, Qt::CTRL | Qt::Key_M},
        {window->menus().mnuCallNew, Qt::CTRL | Qt::Key_L},
        {window->menus().mnuAddContact, Qt::CTRL | Qt::Key_N},
        {window->menus().mnuRenameContact, QKeyCombination(Qt::Key_F6)},
        {window->menus().mnuBlockContact, Qt::CTRL | Qt::Key_B},
        {window->menus().mnuViewEvents, Qt::CTRL | Qt::Key_H},
        {window->menus().mnuMessageNew, Qt::CTRL | Qt::Key_Z},
        {window->menus().mnuSettingNewsInfo, QKeyCombination(Qt::Key_F11)},
        {window->menus().mnuSettingProgram, QKeyCombination(Qt::Key_F12)},
        {window->menus().mnuHelpOpen, Qt::CTRL | Qt::Key_F1},
    };
    for (const auto& shortcut : shortcuts) {
        // Only whether the command is reached counts here, not what it does.
        QObject::disconnect(shortcut.action, &QAction::triggered, nullptr, nullptr);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{txtAddress(), txtInfo(),
                                                            txtInfoReceived(), lstContact()}) {
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        for (const auto& shortcut : shortcuts) {
            SCOPED_TRACE(control->objectName().toStdString() + " " +
                         QKeySequence(shortcut.key).toString().toStdString());
            QSignalSpy triggered(shortcut.action, &QAction::triggered);
            QTest::keyClick(control, shortcut.key.key(), shortcut.key.keyboardModifiers());
            EXPECT_EQ(triggered.size(), 1);
        }
    }
    EXPECT_EQ(txtInfo()->toPlainText(), QStringLiteral("Ahoj"));  // no Undo ran
}

// An exit request (another program's, or the tray's "Konec") while the exit question is
// open closes the question and exits.
TEST_F(MainWindowTest, AnExitRequestWhileTheExitQuestionIsOpenExits) {
    struct Case {
        const char* name;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"exit request of another program", [this] { window->exitNow(); }},
        {"tray menu Konec", [this] { chooseTrayExit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        WhenExitQuestionOpens question(exitQuestion(), [&](dialogs::frmAction&) { c.request(); });
        typeAltF4();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->exited(); }, 2000));
        EXPECT_EQ(question.times(), 1);
        EXPECT_EQ(window->closing().exitQuestion(), nullptr);
        EXPECT_EQ(quits, 1);
        window.reset();
        quits = 0;
    }
}

// A screen reader that is lost for good (no reconnect) ends the program through the exit
// sequence, so the session's settings are saved; one that comes back changes nothing.
TEST_F(MainWindowTest, ALostScreenReaderEndsTheProgramCleanly) {
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "reconnects" : "gone");
        load();
        attach();
        settings.setExitMode(2);  // changed in this session; only the exit sequence saves it
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(window->focusWidget(), lstContact());
        QWidget elsewhere;  // another window the user goes to and comes back from
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        reader->lost = true;
        reader->reconnects = comesBack;
        reader->calls.clear();
        window->activateWindow();  // back in the window: the focused contact is announced
        // The loss is handled from the event loop, once the announcement has returned.
        if (comesBack) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
            QApplication::processEvents();
            EXPECT_FALSE(reader->calls.filter(QStringLiteral("FocusVoice|")).isEmpty())
                << reader->calls.join('\n').toStdString();
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->exited(); }, 2000));
        }
        EXPECT_EQ(window->exited(), !comesBack);
        EXPECT_EQ(quits, comesBack ? 0 : 1);
        if (!comesBack) {
            EXPECT_TRUE(readAllBytes(window->settingsPath()).contains("ExitMode=2"));
        }
        window.reset();
        settings.setExitMode(0);
        quits = 0;
    }
}

// An empty voice name in the settings file takes the screen reader's current voice.
TEST_F(MainWindowTest, AnEmptyVoiceNameTakesTheScreenReadersVoice) {
    readerVoiceName = QStringLiteral("Ornet Tereza");
    const QString folder = home.filePath(QStringLiteral("Vesk/DOVRELL"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeAllBytes(folder + QStringLiteral("/dovrell.ini"), "[Voice]\nName=\n");
    load();
    EXPECT_EQ(settings.VoiceName(), QStringLiteral("Ornet Tereza"));
}

}  // namespace

namespace {

// Calls through everything that reaches them: the client's events, the system-wide keys,
// the menu, the contact's action menu, Escape in the list; the hook's keys are taken only
// while a call needs them, and the hook goes at the exit.
TEST_F(MainWindowTest, CallsAreReachedThroughTheClientKeysAndMenus) {
    load();
    attach();
    ASSERT_NE(keyHook, nullptr);
    auto* client = static_cast<skype::sim::SimClient*>(window->connection().client());
    EXPECT_FALSE(keyHook->press(platform::kKeyPageUp));
    EXPECT_FALSE(keyHook->press(platform::kKeyPageDown));

    ASSERT_EQ(client->applyControlLine(R"({"event":"call","from":"jana.novakova"})"), "ok");
    EXPECT_EQ(Label1()->text(), QStringLiteral("Volá Jana Nováková"));
    EXPECT_TRUE(keyHook->takesPageUp && keyHook->takesPageDown);
    EXPECT_TRUE(keyHook->press(platform::kKeyPageUp));
    EXPECT_EQ(Label1()->text(), QStringLiteral(" Hovor Jana Nováková"));
    reader->calls.clear();
    EXPECT_TRUE(keyHook->press(platform::kKeyPageDown));
    EXPECT_TRUE(reader->calls.contains(QStringLiteral("Voice|2|0| Hovor Jana Nováková ukončen.")))
        << reader->calls.join('\n').toStdString();
    EXPECT_FALSE(keyHook->takesPageUp || keyHook->takesPageDown);

    // The menu's "Volat", Escape in the list hanging up, the action menu's "Volat".
    lstContact()->setCurrentRow(0);
    window->menus().mnuCallNew->trigger();
    EXPECT_EQ(Label1()->text(), QStringLiteral(" Volám..."));
    ASSERT_NE(window->calls().currentCall(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyHook->takesPageDown; }, 1000))
        << "PageDown is taken once the call rings";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    lstContact()->setFocus();
    QTest::keyClick(lstContact(), Qt::Key_Escape);
    EXPECT_EQ(window->calls().currentCall(), nullptr);
    whileModal([&] { QTest::keyClick(lstContact(), Qt::Key_Return); },
               [&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_NE(window->calls().currentCall(), nullptr);

    // The show-window key brings a hidden window back.
    keyHook->logic().setShowWindowKey(platform::kKeyA + 18 + 65536 * 6);  // Ctrl+Alt+S
    window->close();
    ASSERT_FALSE(onScreen(*window));
    keyHook->press(platform::kKeyA + 18, 6);
    EXPECT_TRUE(onScreen(*window));

    FakeKeyHook* hook = keyHook;
    window->exitNow();
    EXPECT_TRUE(hook->removed);
}

}  // namespace
