#include <QGuiApplication>

#include "platform/debug_output.h"
#include "platform/key_hook.h"
#include "platform/window_key_hook.h"
#include "platform/x11_key_hook.h"

namespace platform {

// The X display's keys when the program's own windows are on it too. A program shown
// through Wayland would never see its own keys on an XWayland display, and the offscreen
// platform (tests) never watches the real display.
std::unique_ptr<KeyHook> installKeyboardHook(const TickClock& clock, KeyHookActions actions) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (std::unique_ptr<KeyHook> hook = X11KeyHook::open(clock, actions)) {
            OutputDebugString(QStringLiteral("key hook: X11 RECORD, every application's keys"));
            return hook;
        }
    }
    OutputDebugString(QStringLiteral("key hook: the program's own windows only"));
    return std::make_unique<WindowKeyHook>(clock, std::move(actions));
}

}  // namespace platform
