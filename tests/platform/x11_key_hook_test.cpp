#include "platform/x11_key_hook.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/prctl.h>

#include "platform/key_hook.h"
#include "platform/tick_clock.h"

// Xlib's macros (None, KeyPress, …) clash with Qt's names: last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// A broken connection never delivers the end of the recorded data, with which Xlib's
// RECORD library would free its reading state: that one allocation stays behind.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:XRecordEnableContextAsync\n";
}

namespace {

using platform::X11KeyHook;

constexpr int kWaitMs = 5000;
constexpr int kPageUp = 33;
constexpr int kF5 = 116;

// A virtual X server of the test's own, on a display it picks itself.
class Xvfb {
  public:
    static bool installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

    // The display name, empty when the server did not start.
    QByteArray start() {
        process_.setStandardErrorFile(QProcess::nullDevice());
        // The server ends with the test program, even one that crashes.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        const QDeadlineTimer deadline(kWaitMs);
        while (!process_.canReadLine() &&
               process_.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        const QByteArray number = process_.readLine().trimmed();
        return number.isEmpty() ? QByteArray() : ":" + number;
    }

    void kill() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }

    ~Xvfb() {
        process_.terminate();
        if (!process_.waitForFinished(kWaitMs)) {
            kill();
        }
    }

  private:
    QProcess process_;
};

// Errors on the test's own connections (a grab refused) are counted, not fatal.
int xErrors = 0;
int countError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// One X client connection of the test's own.
struct Client {
    explicit Client(const QByteArray& display) : d(XOpenDisplay(display.constData())) {}
    ~Client() {
        if (d) {
            XCloseDisplay(d);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    int keycode(KeySym keysym) const { return XKeysymToKeycode(d, keysym); }

    // The key presses this client has received, as keysyms, since the last call.
    std::vector<KeySym> pressed() {
        XSync(d, False);
        std::vector<KeySym> keys;
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == KeyPress) {
                keys.push_back(XLookupKeysym(&event.xkey, 0));
            }
        }
        return keys;
    }

    Display* d;
};

// Presses keys through XTEST, as a real keyboard does.
struct Keyboard : Client {
    using Client::Client;
    void down(KeySym keysym) { send(keysym, true); }
    void up(KeySym keysym) { send(keysym, false); }
    void tap(KeySym keysym) {
        down(keysym);
        up(keysym);
    }

  private:
    void send(KeySym keysym, bool pressed) {
        XTestFakeKeyEvent(d, keycode(keysym), pressed ? True : False, CurrentTime);
        // The server has handled the key and delivered its events; writing the reply also
        // sends the recorded copies on.
        XSync(d, False);
    }
};

// Another application, whose window has the input focus.
struct Application : Client {
    explicit Application(const QByteArray& display) : Client(display) {
        window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(d, window, KeyPressMask);
        XMapWindow(d, window);
        XSync(d, False);
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    Window window = 0;
};

// What the logic's actions saw.
struct Actions {
    platform::KeyHookActions make() {
        return {
            [this] { ++stops; },
            [] { return true; },
            [this] { ++shows; },
            [this] {
                ++pageUps;
                return true;
            },
            [this] {
                ++pageDowns;
                return true;
            },
        };
    }
    int stops = 0;
    int shows = 0;
    int pageUps = 0;
    int pageDowns = 0;
};

class X11KeyHookTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        XSetErrorHandler(countError);
        if (Xvfb::installed()) {
            server = std::make_unique<Xvfb>();
            display = server->start();
        }
    }

    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        xErrors = 0;
        hook = X11KeyHook::open(clock, actions.make(), display.constData());
        ASSERT_TRUE(hook);
        keyboard = std::make_unique<Keyboard>(display);
        ASSERT_TRUE(keyboard->d);
    }

    // Every key event before it has reached the logic once a tapped F5 has.
    bool hookCaughtUp() {
        hook->logic().setLastHookKey(0, hook->logic().lastHookModifiers());
        keyboard->tap(XK_F5);
        return QTest::qWaitFor([&] { return hook->logic().lastHookKey() == kF5; }, kWaitMs);
    }

    static std::unique_ptr<Xvfb> server;
    static QByteArray display;

    platform::ManualTickClock clock;
    Actions actions;
    std::unique_ptr<X11KeyHook> hook;
    std::unique_ptr<Keyboard> keyboard;
};

std::unique_ptr<Xvfb> X11KeyHookTest::server;
QByteArray X11KeyHookTest::display;

TEST_F(X11KeyHookTest, SeesEveryKeyOfTheDisplayWithItsShiftStateAndScanCode) {
    EXPECT_TRUE(hook->systemWide());
    keyboard->tap(XK_a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hook->logic().lastHookKey() == 65; }, kWaitMs));

    // Ctrl, then left Shift stops the voice; with right Shift it does not.
    keyboard->down(XK_Control_L);
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(hook->logic().lastHookModifiers(), 2);
    keyboard->down(XK_Shift_R);
    keyboard->up(XK_Shift_R);
    keyboard->down(XK_Shift_L);
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(hook->logic().lastHookModifiers(), 3);
    EXPECT_EQ(actions.stops, 1);
    keyboard->up(XK_Shift_L);
    keyboard->up(XK_Control_L);
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(hook->logic().lastHookModifiers(), 0);

    // Right Ctrl counts as Ctrl for the three-press gesture.
    clock.advance(1000);
    for (int i = 0; i < 3; ++i) {
        keyboard->tap(XK_Control_R);
    }
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(actions.stops, 2);

    // Ctrl+Alt+S on the right-hand modifiers shows the window on the release of S; with Alt
    // let go first it does not.
    hook->logic().setShowWindowKey(83 + 65536 * 6);
    keyboard->down(XK_Control_R);
    keyboard->down(XK_Alt_R);
    keyboard->tap(XK_s);
    keyboard->up(XK_Alt_R);
    keyboard->down(XK_Alt_L);
    keyboard->down(XK_s);
    keyboard->up(XK_Alt_L);
    keyboard->up(XK_s);
    keyboard->up(XK_Control_R);
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(actions.shows, 1);
}

TEST_F(X11KeyHookTest, TakesPageUpAndPageDownFromTheFocusedWindowOnlyWhileTold) {
    Application app(display);
    using Keys = std::vector<KeySym>;

    keyboard->tap(XK_Page_Up);
    EXPECT_EQ(app.pressed(), Keys{XK_Page_Up});

    hook->setTakenKeys(true, false);
    hook->sync();
    keyboard->tap(XK_Page_Up);
    keyboard->tap(XK_Page_Down);
    EXPECT_EQ(app.pressed(), Keys{XK_Page_Down});
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(actions.pageUps, 2);  // a taken key still reaches the logic
    EXPECT_EQ(actions.pageDowns, 1);
    EXPECT_EQ(app.pressed(), Keys{XK_F5});  // the key that caught the hook up

    hook->setTakenKeys(true, true);
    hook->sync();
    keyboard->tap(XK_Page_Up);
    keyboard->tap(XK_Page_Down);
    EXPECT_EQ(app.pressed(), Keys{});

    hook->setTakenKeys(false, false);
    hook->sync();
    keyboard->tap(XK_Page_Up);
    keyboard->tap(XK_Page_Down);
    EXPECT_EQ(app.pressed(), (Keys{XK_Page_Up, XK_Page_Down}));
    EXPECT_EQ(xErrors, 0);
}

TEST_F(X11KeyHookTest, RemovingTheHookGivesTheKeysBackAndStopsWatching) {
    Application app(display);
    hook->setTakenKeys(true, true);
    hook->sync();
    hook->RemoveKeyboardHook();
    hook->RemoveKeyboardHook();
    hook->setTakenKeys(true, true);  // nothing left to take with

    keyboard->tap(XK_Page_Up);
    keyboard->tap(XK_Page_Down);
    EXPECT_EQ(app.pressed(), (std::vector<KeySym>{XK_Page_Up, XK_Page_Down}));
    QTest::qWait(100);
    EXPECT_EQ(actions.pageUps, 0);
}

TEST_F(X11KeyHookTest, ClosingTheHookWhileItTakesKeysLeavesThemFree) {
    hook->setTakenKeys(true, true);
    hook->sync();
    hook.reset();

    Client other(display);
    XGrabKey(other.d, other.keycode(XK_Page_Up), AnyModifier, DefaultRootWindow(other.d), True,
             GrabModeAsync, GrabModeAsync);
    XSync(other.d, False);
    EXPECT_EQ(xErrors, 0) << "Page_Up is still grabbed";
    keyboard->tap(XK_Page_Up);
    EXPECT_EQ(other.pressed(), std::vector<KeySym>{XK_Page_Up});
}

TEST_F(X11KeyHookTest, AKeyAnotherClientHoldsIsLeftToIt) {
    Client other(display);
    XGrabKey(other.d, other.keycode(XK_Page_Up), AnyModifier, DefaultRootWindow(other.d), True,
             GrabModeAsync, GrabModeAsync);
    XSync(other.d, False);

    hook->setTakenKeys(true, false);  // refused: BadAccess, noted and ignored
    hook->sync();
    keyboard->tap(XK_Page_Up);
    EXPECT_EQ(other.pressed(), std::vector<KeySym>{XK_Page_Up});
    ASSERT_TRUE(hookCaughtUp());
    EXPECT_EQ(actions.pageUps, 1);
    hook->setTakenKeys(false, false);
    hook->sync();
    EXPECT_EQ(xErrors, 0);
}

TEST(X11KeyHookLoss, TheXServerGoingAwayNeitherEndsNorBlocksTheProgram) {
    if (!Xvfb::installed()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    platform::ManualTickClock clock;
    EXPECT_FALSE(X11KeyHook::open(clock, {}, ":65000"));  // no such display

    // Found broken by the connections' notifiers, or only by the next request.
    for (const int waitMs : {200, 0}) {
        Xvfb server;
        const QByteArray display = server.start();
        ASSERT_FALSE(display.isEmpty());
        std::unique_ptr<X11KeyHook> hook = X11KeyHook::open(clock, {}, display.constData());
        ASSERT_TRUE(hook);
        hook->setTakenKeys(true, false);
        server.kill();
        QTest::qWait(waitMs);
        hook->setTakenKeys(false, true);
        hook->sync();
        hook->RemoveKeyboardHook();
        hook.reset();
    }
}

}  // namespace
