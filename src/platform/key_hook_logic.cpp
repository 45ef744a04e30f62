#include <utility>

#include "platform/key_hook.h"
#include "platform/keys.h"
#include "platform/step.h"
#include "platform/tick_clock.h"

namespace platform {

namespace {

constexpr int kScanCtrl = 29;
constexpr int kScanLeftShift = 42;

// Key code in the low 16 bits, shift state in the high 16, as the show-window key is kept.
quint32 keyWithShiftState(const HookKeyEvent& event) {
    return (quint32(event.keyCode) & 0xffffu) | (quint32(event.modifiers) << 16);
}

void run(const std::function<void()>& action) {
    if (action) {
        step(action);
    }
}

// A key action that throws takes nothing.
bool ask(const std::function<bool()>& action) {
    bool answer = false;
    if (action) {
        step([&] { answer = action(); });
    }
    return answer;
}

}  // namespace

KeyHookLogic::KeyHookLogic(const TickClock& clock, KeyHookActions actions)
    : clock_(clock), actions_(std::move(actions)) {}

void KeyHookLogic::setLastHookKey(qint32 key, qint32 modifiers) {
    LastHookKey = key;
    LastHookModifiers = modifiers;
}

bool KeyHookLogic::onKey(const HookKeyEvent& event) {
    LastHookModifiers = event.modifiers;
    if (event.released) {
        if (ShowWindowKey != 0 && keyWithShiftState(event) == ShowWindowKey) {
            run(actions_.showWindow);
        }
        return false;
    }
    LastHookKey = event.keyCode;
    if (event.modifiers == (kCtrlMask | kShiftMask) && event.scanCode == kScanLeftShift) {
        run(actions_.stopSpeech);
    }
    if (event.modifiers == kCtrlMask && event.scanCode == kScanCtrl) {
        onCtrlPressed();
    }
    switch (event.keyCode) {
        case kKeyPageUp:
            return ask(actions_.pageUp);
        case kKeyPageDown:
            return ask(actions_.pageDown);
        default:
            return false;
    }
}

bool KeyHookLogic::beforeCtrlDeadline(qint32 now) const {
    // The distance to the deadline, wrap-safe; a deadline is never further than one window
    // ahead, so anything larger is a stale deadline seen across the tick count's wrap.
    const auto remaining = qint32(quint32(CtrlPressDeadline) - quint32(now));
    return ctrlDeadlineSet_ && remaining > 0 && remaining <= kCtrlWindowMs;
}

void KeyHookLogic::resetCtrlPresses() {
    CtrlPressCount = 0;
    CtrlPressDeadline = 0;
    ctrlDeadlineSet_ = false;
}

// Three Ctrl presses, each within the window of the one before (or a held Ctrl repeating),
// stop the reading of a text box.
void KeyHookLogic::onCtrlPressed() {
    const qint32 now = clock_.tickCount();
    if (beforeCtrlDeadline(now)) {
        ++CtrlPressCount;
    } else {
        resetCtrlPresses();
    }
    CtrlPressDeadline = qint32(quint32(now) + quint32(kCtrlWindowMs));
    ctrlDeadlineSet_ = true;
    if (CtrlPressCount > 1) {
        resetCtrlPresses();
        if (ask(actions_.isTextBoxSpeaking)) {
            run(actions_.stopSpeech);
        }
    }
}

}  // namespace platform
