#pragma once

#include "platform/key_hook.h"
#include "platform/keys.h"
#include "platform/tick_clock.h"

// The system-wide key hook without a display. Like the X11 hook it feeds every key event
// through the real hook logic in order, keeps the keys it was last told to take, and stops
// seeing keys once removed; the test presses the keys.
class FakeKeyHook final : public platform::KeyHook {
  public:
    explicit FakeKeyHook(platform::KeyHookActions actions) : logic_(clock, std::move(actions)) {}

    platform::KeyHookLogic& logic() override { return logic_; }
    void setTakenKeys(bool pageUp, bool pageDown) override {
        takesPageUp = pageUp;
        takesPageDown = pageDown;
    }
    bool systemWide() const override { return true; }
    void RemoveKeyboardHook() override {
        removed = true;
        takesPageUp = takesPageDown = false;
    }

    // A key pressed and released in another application, with `modifiers` held: true when
    // the hook took the press.
    bool press(int code, int modifiers = 0) {
        if (removed) {
            return false;
        }
        const bool taken = logic_.onKey({code, 0, false, modifiers});
        logic_.onKey({code, 0, true, modifiers});
        return taken;
    }

    platform::ManualTickClock clock;
    bool takesPageUp = false;
    bool takesPageDown = false;
    bool removed = false;

  private:
    platform::KeyHookLogic logic_;
};
