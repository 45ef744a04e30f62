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
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "dialogs/frm_action.h"
#include "dialogs/frm_msg12.h"
#include "mainwindow/client_connection.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/text_size.h"
#include "mainwindow/tray_icon.h"
#include "mainwindow/window_closing.h"
#include "platform/registry.h"
#include "platform/window_marks.h"
#include "skype/client_error.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"
#include "speech/ui_colours.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

// A scenario whose client grants access at the first attach and has two contacts.
const char* const kQuickScenario = R"({
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 },
             { "handle": "petr.svoboda", "fullName": "Petr Svoboda", "status": 1 } ]
})";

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
        mainwindow::frmMain::Deps deps{
            settings,           registry, preferences, QStringLiteral(PELLAMOR_BUILD_DATA_DIR),
            commandLine,        nullptr,  nullptr,     nullptr,
            [this] { ++quits; }};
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
                skype::sim::parseScenario(kQuickScenario, QStringLiteral("test")), nullptr);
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

    TempConfigHome home;
    platform::Registry registry;
    speech::CommonPreferences preferences;
    app::cSetting settings{app::cSetting::Hooks{}};
    RecordingReader* reader = nullptr;
    QString readerVoiceName = QStringLiteral("Zuzana");
    std::function<std::unique_ptr<skype::Client>()> makeClient;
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
    struct Case {
        const char* name;
        int exitMode;
        std::function<void(mainwindow::frmMain&)> close;
        int downs;  // answer of the exit question: Down presses before Return; -1 Escape;
                    // -2 when no question may be asked
        Outcome outcome;
        int exitModeAfter;
    };
    const auto altF4 = [](mainwindow::frmMain& w) {
        w.keys().rememberKey(115, 4);
        w.close();
    };
    const auto closeBox = [](mainwindow::frmMain& w) { w.close(); };
    const Case cases[] = {
        {"close box", 0, closeBox, -2, Hide, 0},
        {"close box after Alt was released", 0,
         [](mainwindow::frmMain& w) {
             w.keys().rememberKey(18, 4);
             w.close();
         },
         -2, Hide, 0},
        {"Alt+F4, answer 3: always exit", 0, altF4, 2, Exit, 1},
        {"Alt+F4, answer 5: back", 0, altF4, 4, Stay, 0},
        {"File > Exit after Alt+F4", 0,
         [](mainwindow::frmMain& w) {
             w.keys().rememberKey(115, 4);
             w.menus().mnuFileClose->trigger();
         },
         -2, Exit, 0},
        {"exit request of another program", 2, [](mainwindow::frmMain& w) { w.exitNow(); }, -2,
         Exit, 2},
        {"tray menu Konec after Alt+F4", 0,
         [](mainwindow::frmMain& w) {
             w.keys().rememberKey(115, 4);
             QObject pending;
             QTimer::singleShot(0, &pending, [&w] {
                 QMenu* menu = w.tray().menu();
                 ASSERT_NE(menu, nullptr);
                 menu->setActiveAction(menu->actions().at(2));
                 QTest::keyClick(menu, Qt::Key_Return);
             });
             w.tray().trayCallback(mainwindow::TrayIcon::kRightButtonUp);
             EXPECT_EQ(w.closing().lastTrayCommand(), mainwindow::TrayIcon::kTrayExit);
         },
         -2, Exit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        settings.setExitMode(c.exitMode);
        bool asked = false;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            dialogs::frmAction* menu = window->closing().exitQuestion();
            if (!menu) {
                return;
            }
            asked = true;
            EXPECT_EQ(menu->label(0)->text(), QStringLiteral("Co dělat?"));
            EXPECT_EQ(menu->label(1)->text(), QStringLiteral("Ukončit Pellamor"));
            if (c.downs < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < c.downs; ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        c.close(*window);
        QApplication::processEvents();
        EXPECT_EQ(asked, c.downs != -2);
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

TEST_F(MainWindowTest, AltF4TypedInTheWindowAsks) {
    load();
    bool asked = false;
    QObject pending;
    const auto answerBack = [&] {
        if (dialogs::frmAction* menu = window->closing().exitQuestion()) {
            asked = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    };
    QTimer pollQuestion;
    QObject::connect(&pollQuestion, &QTimer::timeout, &pending, answerBack);
    pollQuestion.start(10);
    window->activateWindow();
    QTest::keyClick(txtAddress(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 2000));
    EXPECT_TRUE(window->isVisible());
}

// A window manager takes Alt+F4 itself and sends only a close request, as its close box
// does: the request counts as Alt+F4 while Alt, pressed in the window, is still held.
TEST_F(MainWindowTest, CloseRequestWhileAltIsHeldAsks) {
    load();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool asked = false;
    QObject pending;
    QTimer::singleShot(0, &pending, [&] {
        if (dialogs::frmAction* menu = window->closing().exitQuestion()) {
            asked = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    if (!QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        QTest::keyRelease(window.get(), Qt::Key_Alt);
        GTEST_SKIP() << "this platform does not report the held Alt key";
    }
    window->close();
    QTest::keyRelease(window.get(), Qt::Key_Alt);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, FontCommandsStepByFiveWithinTheirLimits) {
    struct Case {
        int from;
        bool larger;
        int to;
    };
    const Case cases[] = {{12, false, 10}, {14, false, 10}, {15, false, 10},
                          {20, false, 15}, {20, true, 25},  {70, true, 75}};
    load();
    window->resize(1920, 1080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        settings.setInfoTextSize(c.from);
        window->textSize().SetFontSizes();
        window->Layout();
        const int addressBefore = txtAddress()->height();
        c.larger ? window->textSize().CommandLarger() : window->textSize().CommandSmaller();
        EXPECT_EQ(settings.InfoTextSize(), c.to);
        for (QWidget* control :
             std::initializer_list<QWidget*>{txtInfo(), txtInfoReceived(), txtAddress(),
                                             lstContact(), lstRss(), Label1(), lstOpenContact()}) {
            EXPECT_EQ(control->font().pointSize(), c.to) << control->objectName().toStdString();
        }
        if (c.to > c.from) {
            EXPECT_GT(txtAddress()->height(), addressBefore);
        }
    }
}

// The text grows only while the contact list keeps room for two lines of it, so the window
// stays usable at every size the command reaches, on a small screen as on a large one.
TEST_F(MainWindowTest, TextStopsGrowingWhereTheContactListWouldVanish) {
    load();
    lstContact()->show();
    for (const QSize size : {QSize(640, 480), QSize(1024, 768), QSize(3840, 2160)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        settings.setInfoTextSize(20);
        window->textSize().SetFontSizes();
        int grown = 0;
        for (int i = 0; i < 60; ++i) {
            const int before = settings.InfoTextSize();
            window->textSize().CommandLarger();
            if (settings.InfoTextSize() == before) {
                break;
            }
            ++grown;
        }
        EXPECT_GT(grown, 0);
        EXPECT_LE(settings.InfoTextSize(), mainwindow::TextSize::kMaxTextSize);
        const int line = lstContact()->fontMetrics().height();
        EXPECT_GE(lstContact()->height(), 2 * line);
        EXPECT_GE(Label1()->geometry().bottom(), window->centralWidget()->height() - 2);
        EXPECT_GT(txtAddress()->height(), 0);
    }
}

TEST_F(MainWindowTest, ActivationAnnouncesTheFocusedContact) {
    load();
    attach();
    ASSERT_EQ(lstContact()->count(), 2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    lstContact()->setFocus();
    // A refresh while the window was away remembers the selected contact and leaves the
    // list without selection.
    lstContact()->setCurrentRow(1);
    window->contactList()->setBackgroundRefresh(true);
    window->contactList()->RefreshKeepingSelection();
    window->contactList()->setBackgroundRefresh(false);
    lstContact()->setCurrentRow(-1);
    reader->calls.clear();
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_EQ(lstContact()->currentRow(), 1);
    EXPECT_TRUE(reader->calls.contains(
        QStringLiteral("FocusVoice|Pellamor|Petr Svoboda Online|lstContact|frmMain|0|0|1|0")))
        << reader->calls.join('\n').toStdString();
}

// The window's menu commands work from every kind of control, also where the control has
// a use of its own for the key (Ctrl+Z is Undo in a text box).
TEST_F(MainWindowTest, MenuShortcutsWorkFromEveryControl) {
    load();
    lstContact()->show();
    lstContact()->addItem(QStringLiteral("Jana"));
    txtInfo()->show();
    txtInfoReceived()->show();
    txtAddress()->setText(QStringLiteral("Kontakty:"));
    txtInfo()->setPlainText(QStringLiteral("Ahoj"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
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
        std::function<void(mainwindow::frmMain&)> request;
    };
    const Case cases[] = {
        {"exit request of another program", [](mainwindow::frmMain& w) { w.exitNow(); }},
        {"tray menu Konec",
         [](mainwindow::frmMain& w) {
             QObject pending;
             QTimer::singleShot(0, &pending, [&w] {
                 QMenu* menu = w.tray().menu();
                 ASSERT_NE(menu, nullptr);
                 menu->setActiveAction(menu->actions().at(2));
                 QTest::keyClick(menu, Qt::Key_Return);
             });
             w.tray().trayCallback(mainwindow::TrayIcon::kRightButtonUp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        bool asked = false;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            if (window->closing().exitQuestion()) {
                asked = true;
                c.request(*window);
            }
        });
        window->keys().rememberKey(115, 4);
        window->close();
        QApplication::processEvents();
        EXPECT_TRUE(asked);
        EXPECT_EQ(window->closing().exitQuestion(), nullptr);
        EXPECT_TRUE(window->exited());
        EXPECT_EQ(quits, 1);
        window.reset();
        quits = 0;
    }
}

// The contact list's scroll bar is drawn in the window's colours over the list's whole
// height: the track framed in the text colour to its end, the handle filled with it.
TEST_F(MainWindowTest, TheContactListScrollBarSpansTheListInTheWindowColours) {
    load();
    lstContact()->show();
    for (int i = 0; i < 100; ++i) {
        lstContact()->addItem(QStringLiteral("Kontakt %1").arg(i));
    }
    window->resize(1280, 800);
    window->Layout();
    QApplication::processEvents();  // the list updates its scroll bars when polished
    QScrollBar* bar = lstContact()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GE(bar->height(), lstContact()->viewport()->height() - 2);
    const QImage image = bar->grab().toImage();
    const QColor fore = speech::colourOf(preferences.UiForeColor);
    const int h = image.height();
    for (const int y : {h / 4, h / 2, h * 3 / 4, h - 30}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(QColor(image.pixel(0, y)), fore);  // the track's frame
        EXPECT_EQ(QColor(image.pixel(image.width() - 1, y)), fore);
    }
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, 40)), fore);  // the handle, at the top
}

// A screen reader that is lost for good (no reconnect) ends the program through the exit
// sequence, so the session's settings are saved; one that comes back changes nothing.
TEST_F(MainWindowTest, ALostScreenReaderEndsTheProgramCleanly) {
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "reconnects" : "gone");
        load();
        attach();
        settings.setExitMode(2);  // changed in this session; only the exit sequence saves it
        reader->lost = true;
        reader->reconnects = comesBack;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        lstContact()->setFocus();
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &activation);  // announces the focused contact
        // The loss is handled from the event loop, once the announcement has returned.
        if (comesBack) {
            QApplication::processEvents();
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
