#include "mainwindow/window_closing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/csetting.h"
#include "exit_question.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/main_menus.h"
#include "mainwindow/main_widgets.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using mainwindow::CloseOutcome;
using mainwindow::KeyCommand;

// A window whose close requests go through the window closing; it hides itself when told to
// hide, and closes only to exit.
class ClosingWindow : public QMainWindow {
  public:
    std::function<CloseOutcome()> onCloseRequest;
    std::vector<CloseOutcome> outcomes;

  protected:
    void closeEvent(QCloseEvent* event) override {
        const CloseOutcome outcome = onCloseRequest();
        outcomes.push_back(outcome);
        if (outcome == CloseOutcome::Exit) {
            event->accept();
            return;
        }
        event->ignore();
        if (outcome == CloseOutcome::Hide) {
            hide();
        }
    }
};

// The key preview and the window closing of a small window with the main window's controls
// and menus, and a recording screen reader to ask the exit question through. As in the main
// window, Alt+F4 typed in the window posts a close request.
class WindowClosingTest : public ::testing::Test {
  protected:
    WindowClosingTest() {
        bridge.setReader(std::make_unique<RecordingReader>());
        menus = mainwindow::buildMainMenus(window.menuBar());
        window.onCloseRequest = [this] { return closing.onCloseRequest(); };
        qApp->installEventFilter(&keys);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(widgets.txtAddress, Qt::LeftButton);  // the focus, as a user puts it
    }

    ~WindowClosingTest() override { qApp->removeEventFilter(&keys); }

    void runKeyCommand(KeyCommand command) {
        if (command == KeyCommand::CloseWindow) {
            QTimer::singleShot(0, &window, [this] { window.close(); });
        }
    }

    ClosingWindow window;
    mainwindow::MainWidgets widgets = mainwindow::createMainWidgets(window);
    mainwindow::MainMenus menus;
    QStringList errors;
    speech::ReaderBridge bridge{speech::ReaderBridge::Hooks{
        [this](const QString& text, const QString&) { errors << text; }, [] {}}};
    speech::CommonPreferences preferences;
    app::cSetting settings{app::cSetting::Hooks{}};
    mainwindow::KeyPreview keys{mainwindow::KeyPreview::Deps{
        window, *window.menuBar(), *widgets.lstContact, *widgets.txtInfo, *widgets.txtInfoReceived,
        [this](KeyCommand command) { runKeyCommand(command); }}};
    mainwindow::WindowClosing closing{
        mainwindow::WindowClosing::Deps{window, settings, preferences, [this] { return &bridge; },
                                        [this] { return keys.closeRequestIsAltF4(); },
                                        [this] { keys.forgetKey(); }, [] { return false; }}};
};

TEST_F(WindowClosingTest, AltF4TypedInTheWindowAsks) {
    ASSERT_EQ(QApplication::focusWidget(), widgets.txtAddress);
    WhenExitQuestionOpens question([this] { return closing.exitQuestion(); }, pressDowns(-1));
    QTest::keyClick(widgets.txtAddress, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return question.answered(1); }, 2000));
    EXPECT_EQ(window.outcomes, std::vector<CloseOutcome>{CloseOutcome::Cancel});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A window manager takes Alt+F4 itself and sends only a close request, as its close box
// does: the request counts as Alt+F4 while Alt, pressed in the window, is still held, and
// as the close box once Alt is released.
TEST_F(WindowClosingTest, ACloseRequestAsksOnlyWhileAltIsHeld) {
    QTest::keyPress(widgets.txtAddress, Qt::Key_Alt, Qt::AltModifier);
    if (!QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        QTest::keyRelease(widgets.txtAddress, Qt::Key_Alt);
        GTEST_SKIP() << "this platform does not report the held Alt key";
    }
    {
        SCOPED_TRACE("Alt held");
        WhenExitQuestionOpens question([this] { return closing.exitQuestion(); }, pressDowns(-1));
        window.close();
        EXPECT_EQ(question.times(), 1);
        EXPECT_EQ(window.outcomes, std::vector<CloseOutcome>{CloseOutcome::Cancel});
        EXPECT_TRUE(window.isVisible());
    }
    window.activateWindow();  // a closed modal window does not give the activation back
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyRelease(widgets.txtAddress, Qt::Key_Alt);
    {
        SCOPED_TRACE("Alt released");
        window.outcomes.clear();
        WhenExitQuestionOpens question([this] { return closing.exitQuestion(); }, pressDowns(-1));
        window.close();
        EXPECT_EQ(question.times(), 0);
        EXPECT_EQ(window.outcomes, std::vector<CloseOutcome>{CloseOutcome::Hide});
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(settings.ExitMode(), 0);
    }
}

}  // namespace
