/*
 * Exercises KeyHookLogic against a manual tick clock and actions that only count calls, then the
 * in-window fallback hook and the factory under the offscreen platform. Events carry a key code, a
 * scan code, a release flag and a modifier mask in which Shift is 1, Ctrl 2 and Alt 4. The logic
 * stops the voice on Ctrl then left Shift, stops a reading text box on three quick Ctrl presses,
 * shows the window when a set key is released, and lets the page actions decide whether their keys
 * are taken.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/key_hook.h"
#include "platform/tick_clock.h"
#include "platform/window_key_hook.h"

namespace {

using platform::HookKeyEvent;
using platform::KeyHookActions;
using platform::KeyHookLogic;
using platform::ManualTickClock;

// Key and scan codes as the cases name them; the gestures tell the left Shift from the right one
// by scan code alone.
constexpr int kCtrl = 17;
constexpr int kShift = 16;
constexpr int kAlt = 18;
constexpr int kS = 83;
constexpr int kScanCtrl = 29;
constexpr int kScanLeftShift = 42;
constexpr int kScanRightShift = 54;
constexpr int kScanAlt = 56;
constexpr int kScanS = 31;

// A press and a release differ only in the third field, the released flag.
HookKeyEvent press(int key, int scan, int modifiers) {
    return {key, scan, false, modifiers};
}

HookKeyEvent release(int key, int scan, int modifiers) {
    return {key, scan, true, modifiers};
}

// The logic with every action recorded; the text box reads while `speaking` is true.
struct Hook {
    // The clock is declared before the logic, so it is built first and can be handed to the
    // logic's constructor.
    explicit Hook(qint32 start = 0) : clock(start), logic(clock, actions()) {}

    // In order, the actions count a voice stop, report whether the text box reads, count a window
    // show, and count a PageUp or a PageDown while returning whether to take it.
    KeyHookActions actions() {
        return {
            [this] { ++stops; },
            [this] { return speaking; },
            [this] { ++shows; },
            [this] {
                ++pageUps;
                return takePageUp;
            },
            [this] {
                ++pageDowns;
                return takePageDown;
            },
        };
    }

    // A Ctrl press carries Ctrl's own bit, 2, in its modifiers; the release carries none.
    void ctrlPress() { logic.onKey(press(kCtrl, kScanCtrl, 2)); }
    void ctrlRelease() { logic.onKey(release(kCtrl, kScanCtrl, 0)); }

    ManualTickClock clock;
    KeyHookLogic logic;
    bool speaking = true;
    bool takePageUp = false;
    bool takePageDown = false;
    int stops = 0;
    int shows = 0;
    int pageUps = 0;
    int pageDowns = 0;
};

TEST(KeyHookLogic, CtrlWithLeftShiftStopsTheVoice) {
    struct Case {
        const char* name;
        std::vector<HookKeyEvent> keys;
        int stops;
    };
    // Only Ctrl held first, then the left Shift scan code with exactly Ctrl and Shift, stops the
    // voice; reversing the order, using the right Shift, adding Alt or sending a release all fail.
    const Case cases[] = {
        {"Ctrl, then left Shift",
         {press(kCtrl, kScanCtrl, 2), press(kShift, kScanLeftShift, 3)},
         1},
        {"left Shift, then Ctrl",
         {press(kShift, kScanLeftShift, 1), press(kCtrl, kScanCtrl, 3)},
         0},
        {"Ctrl, then right Shift",
         {press(kCtrl, kScanCtrl, 2), press(kShift, kScanRightShift, 3)},
         0},
        {"Ctrl+Alt, then left Shift",
         {press(kCtrl, kScanCtrl, 2), press(kAlt, kScanAlt, 6), press(kShift, kScanLeftShift, 7)},
         0},
        {"left Shift released while Ctrl is held",
         {press(kCtrl, kScanCtrl, 2), release(kShift, kScanLeftShift, 3)},
         0},
        {"left Shift alone", {press(kShift, kScanLeftShift, 1)}, 0},
    };
    for (const Case& c : cases) {
        Hook hook;
        hook.speaking = false;  // not the Ctrl gesture's concern
        for (const HookKeyEvent& key : c.keys) {
            EXPECT_FALSE(hook.logic.onKey(key)) << c.name;
        }
        EXPECT_EQ(hook.stops, c.stops) << c.name;
    }
}

// Ctrl presses at the given gaps (milliseconds after the previous press), each released
// before the next unless held.
struct CtrlCase {
    const char* name;
    std::vector<int> gaps;
    bool released;
    bool speaking;
    int stops;
};

TEST(KeyHookLogic, ThreeQuickCtrlPressesStopTheReadingOfATextBox) {
    // Each press must come less than 500 ms after the previous one: 499 counts, 500 does not. In
    // "a slow one, then two quick" the presses fall at 0, 100, 700, 800 and 900; the 600 ms gap
    // restarts the count at 700, and 900 is its third press. After a stop the count starts again,
    // so six quick presses stop twice, and nine held repeats 30 ms apart stop three times.
    const CtrlCase cases[] = {
        {"three within the window", {0, 200, 200}, true, true, 1},
        {"three within the window, no text box reading", {0, 200, 200}, true, false, 0},
        {"two", {0, 100}, true, true, 0},
        {"just inside the window", {0, 499, 499}, true, true, 1},
        {"half a second apart", {0, 500, 500, 500, 500}, true, true, 0},
        {"a slow one between", {0, 100, 600, 100}, true, true, 0},
        {"a slow one, then two quick", {0, 100, 600, 100, 100}, true, true, 1},
        {"counting starts again after a stop", {0, 100, 100, 100, 100}, true, true, 1},
        {"six quick", {0, 100, 100, 100, 100, 100}, true, true, 2},
        {"held, repeating", {0, 30, 30, 30, 30, 30, 30, 30, 30}, false, true, 3},
    };
    for (const CtrlCase& c : cases) {
        Hook hook;
        hook.speaking = c.speaking;
        for (const int gap : c.gaps) {
            hook.clock.advance(gap);
            hook.ctrlPress();
            if (c.released) {
                hook.ctrlRelease();
            }
        }
        EXPECT_EQ(hook.stops, c.stops) << c.name;
    }
}

// Ctrl counts only when the modifiers hold Ctrl alone and the event has its Ctrl scan code, so
// these nine presses give no stop.
TEST(KeyHookLogic, CtrlCountsOnlyAloneAndByItsScanCode) {
    Hook hook;
    for (int i = 0; i < 3; ++i) {
        hook.logic.onKey(press(kCtrl, kScanCtrl, 3));  // Ctrl while Shift is held
        hook.logic.onKey(press(kCtrl, kScanCtrl, 6));  // Ctrl while Alt is held
        hook.logic.onKey(press(kCtrl, 0, 2));          // no scan code
    }
    EXPECT_EQ(hook.stops, 0);
}

TEST(KeyHookLogic, CtrlWindowSurvivesTheTickCountWrapping) {
    struct Case {
        const char* name;
        qint32 start;
        std::vector<int> gaps;
        int stops;
    };
    // Starting 150 ms before the signed maximum, the three presses straddle the wrap yet count as
    // 100 ms apart; the slow case shows that 500 ms gaps still fail there.
    const Case cases[] = {
        {"across the signed wrap", std::numeric_limits<qint32>::max() - 150, {0, 100, 100}, 1},
        {"across zero", -150, {0, 100, 100}, 1},
        // A deadline never set is not a deadline of tick 0.
        {"below zero, two presses", -300, {0, 100}, 0},
        {"slow across the wrap", std::numeric_limits<qint32>::max() - 600, {0, 500, 500}, 0},
    };
    for (const Case& c : cases) {
        Hook hook(c.start);
        for (const int gap : c.gaps) {
            hook.clock.advance(gap);
            hook.ctrlPress();
        }
        EXPECT_EQ(hook.stops, c.stops) << c.name;
    }
}

TEST(KeyHookLogic, AStaleDeadlineSeenAcrossTheWrapDoesNotCount) {
    // Two presses, then the tick count runs almost a full turn: the old deadline now lies
    // just ahead of the clock, but it is not a press within the window.
    Hook hook;
    hook.ctrlPress();
    hook.clock.advance(100);
    hook.ctrlPress();
    hook.clock.advance(-300);  // 2^32 - 300 ms later
    hook.ctrlPress();
    EXPECT_EQ(hook.stops, 0);
}

TEST(KeyHookLogic, ShowWindowKeyActsOnReleaseWithItsModifiersHeld) {
    // The show key packs the key code in the low 16 bits and the modifier mask above them, here 6
    // for Ctrl and Alt: 83 + 6 × 65536 = 393299.
    const quint32 ctrlAltS = kS + 65536 * 6;
    struct Case {
        const char* name;
        quint32 showKey;
        std::vector<HookKeyEvent> keys;
        int shows;
    };
    const HookKeyEvent ctrlDown = press(kCtrl, kScanCtrl, 2);
    const HookKeyEvent altDown = press(kAlt, kScanAlt, 6);
    const HookKeyEvent sDown = press(kS, kScanS, 6);
    // The window is shown only when S is released with exactly Ctrl and Alt held; a press alone,
    // an early Alt release, no modifiers or an extra Shift do nothing.
    const Case cases[] = {
        {"S released with Ctrl and Alt held",
         ctrlAltS,
         {ctrlDown, altDown, sDown, release(kS, kScanS, 6)},
         1},
        {"pressed, not yet released", ctrlAltS, {ctrlDown, altDown, sDown}, 0},
        {"Alt let go first",
         ctrlAltS,
         {ctrlDown, altDown, sDown, release(kAlt, kScanAlt, 2), release(kS, kScanS, 2)},
         0},
        {"S alone", ctrlAltS, {press(kS, kScanS, 0), release(kS, kScanS, 0)}, 0},
        {"S with Shift too", ctrlAltS, {press(kS, kScanS, 7), release(kS, kScanS, 7)}, 0},
        {"no show-window key: a key without a code", 0, {press(0, 0, 0), release(0, 0, 0)}, 0},
    };
    for (const Case& c : cases) {
        Hook hook;
        // In the last case the show key is 0, and it must not match an event whose own key code is
        // 0.
        hook.logic.setShowWindowKey(c.showKey);
        for (const HookKeyEvent& key : c.keys) {
            EXPECT_FALSE(hook.logic.onKey(key)) << c.name;
        }
        EXPECT_EQ(hook.shows, c.shows) << c.name;
    }
}

TEST(KeyHookLogic, PageKeysAreTakenOnlyWhenTheirActionSaysSo) {
    struct Case {
        const char* name;
        HookKeyEvent key;
        bool takePageUp;
        bool takePageDown;
        bool taken;
        int pageUps;
        int pageDowns;
    };
    // A page key press asks only its own action, whatever the modifiers, and is taken exactly when
    // that action returns true; a release or any other key asks neither action.
    const Case cases[] = {
        {"PageUp, taken", press(33, 104, 0), true, false, true, 1, 0},
        {"PageUp, left", press(33, 104, 0), false, true, false, 1, 0},
        {"PageUp with Ctrl, taken", press(33, 104, 2), true, false, true, 1, 0},
        {"PageDown, taken", press(34, 109, 0), false, true, true, 0, 1},
        {"PageDown, left", press(34, 109, 0), true, false, false, 0, 1},
        {"PageUp released", release(33, 104, 0), true, true, false, 0, 0},
        {"another key", press(65, 30, 0), true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        Hook hook;
        hook.takePageUp = c.takePageUp;
        hook.takePageDown = c.takePageDown;
        EXPECT_EQ(hook.logic.onKey(c.key), c.taken) << c.name;
        EXPECT_EQ(hook.pageUps, c.pageUps) << c.name;
        EXPECT_EQ(hook.pageDowns, c.pageDowns) << c.name;
    }
}

TEST(KeyHookLogic, EmptyOrFailingActionsTakeNothing) {
    ManualTickClock clock;
    // Default-constructed actions are all empty; the logic skips them, so none of these keys is
    // taken, not even three Ctrl presses or Ctrl then left Shift.
    KeyHookLogic empty(clock, {});
    empty.setShowWindowKey(kS);
    for (const HookKeyEvent& key :
         {press(33, 104, 0), press(34, 109, 0), press(kCtrl, kScanCtrl, 2),
          press(kCtrl, kScanCtrl, 2), press(kCtrl, kScanCtrl, 2), press(kShift, kScanLeftShift, 3),
          release(kS, kScanS, 0)}) {
        EXPECT_FALSE(empty.onKey(key));
    }
    KeyHookActions throwing;
    throwing.pageUp = []() -> bool { throw std::runtime_error("gone"); };
    throwing.stopSpeech = [] { throw std::runtime_error("gone"); };
    // A throwing page action leaves its key untaken, and no exception from an action escapes onKey
    // in these calls.
    KeyHookLogic failing(clock, throwing);
    EXPECT_FALSE(failing.onKey(press(33, 104, 0)));
    EXPECT_NO_THROW(failing.onKey(press(kShift, kScanLeftShift, 3)));
}

// The last key code changes only on presses, while the modifiers follow every event;
// setLastHookKey sets both at once.
TEST(KeyHookLogic, RemembersTheLastKeyPressedAndTheLastShiftState) {
    Hook hook;
    hook.logic.onKey(press(kCtrl, kScanCtrl, 2));
    hook.logic.onKey(press(65, 30, 2));
    EXPECT_EQ(hook.logic.lastHookKey(), 65);
    EXPECT_EQ(hook.logic.lastHookModifiers(), 2);
    hook.logic.onKey(release(kCtrl, kScanCtrl, 0));
    EXPECT_EQ(hook.logic.lastHookKey(), 65);
    EXPECT_EQ(hook.logic.lastHookModifiers(), 0);
    hook.logic.setLastHookKey(40, 4);
    EXPECT_EQ(hook.logic.lastHookKey(), 40);
    EXPECT_EQ(hook.logic.lastHookModifiers(), 4);
}

// The fallback reads the program's own key events, once each, before the window's filters.
class WindowKeyHookTest : public ::testing::Test {
  protected:
    // Focus is polled for up to 50 event rounds because showing and activating a window take
    // effect later; the preview filter is installed only after focus has settled.
    void SetUp() override {
        field->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        field->setFocus();
        for (int i = 0; i < 50 && QGuiApplication::focusObject() != field; ++i) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QGuiApplication::focusObject(), field);
        qApp->installEventFilter(&preview);
    }

    void TearDown() override { qApp->removeEventFilter(&preview); }

    // Sends a key the way the platform does: to the window, which hands it to the focused
    // control, which leaves it to its parent. True when the key preview did not see it.
    bool send(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers,
              quint32 nativeScanCode) {
        previewed = false;
        QKeyEvent key(type, qtKey, modifiers, nativeScanCode, 0, 0);
        QCoreApplication::sendEvent(window.windowHandle(), &key);
        return !previewed;
    }

    // Stands for the main window's key preview, an application filter installed earlier
    // that reads a key where it starts, at the focused control.
    struct Preview : QObject {
        explicit Preview(bool& seen) : seen_(seen) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Only key presses delivered to the focus object count, and once the flag is set no
            // later event clears it.
            seen_ = seen_ || (event->type() == QEvent::KeyPress &&
                              watched == QGuiApplication::focusObject());
            return false;
        }
        bool& seen_;
    };

    QWidget window;
    QWidget* field = new QWidget(&window);
    bool previewed = false;
    Preview preview{previewed};
};

TEST_F(WindowKeyHookTest, FeedsTheLogicOnceAndTakesWhatItTakesBeforeTheKeyPreview) {
    Hook actions;
    actions.takePageUp = true;
    // XKeycodes makes the hook read native scan codes as X keycodes; this fallback is not
    // system-wide.
    platform::WindowKeyHook hook(actions.clock, actions.actions(),
                                 platform::WindowKeyHook::NativeScanCodes::XKeycodes);
    EXPECT_FALSE(hook.systemWide());

    // A taken PageUp is consumed before the preview sees it; PageDown is still offered to its
    // action but, not taken, goes on to the preview.
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, 112));
    EXPECT_EQ(actions.pageUps, 1);
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, 117));
    EXPECT_EQ(actions.pageDowns, 1);

    // X keycode 37 is left Ctrl: two presses are not the three-press gesture.
    for (int i = 0; i < 2; ++i) {
        send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37);
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 37);
    }
    EXPECT_EQ(actions.stops, 0);
    // A full second ends the Ctrl count, so the next Ctrl press is not a third quick one, and the
    // stop below comes from Ctrl then left Shift alone.
    actions.clock.advance(1000);
    // Ctrl, then left Shift (X keycode 50); Qt's modifiers leave out the key itself.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37);
    // Ctrl's own bit is added, so the modifiers read 2 although Qt passed none.
    EXPECT_EQ(hook.logic().lastHookModifiers(), 2);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, 50);
    EXPECT_EQ(hook.logic().lastHookKey(), 16);
    EXPECT_EQ(hook.logic().lastHookModifiers(), 3);
    EXPECT_EQ(actions.stops, 1);

    // Removing the hook twice is harmless; afterwards the logic sees nothing, so PageUp reaches
    // the preview and its action count stays at 1.
    hook.RemoveKeyboardHook();
    hook.RemoveKeyboardHook();
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, 112));
    EXPECT_EQ(actions.pageUps, 1);
}

TEST(InstallKeyboardHook, TheOffscreenPlatformNeverWatchesTheDisplay) {
    ManualTickClock clock;
    // Empty actions are enough here; under the offscreen platform the factory gives a hook that is
    // not system-wide.
    const std::unique_ptr<platform::KeyHook> hook = platform::installKeyboardHook(clock, {});
    ASSERT_TRUE(hook);
    EXPECT_FALSE(hook->systemWide());
}

}  // namespace
