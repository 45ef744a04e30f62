#include "platform/window_key_hook.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <utility>

#include "platform/keys.h"

namespace platform {

namespace {

constexpr int kFirstXKeycode = 8;

// A key event visits the window, the focused object, then the object's parents while they
// ignore it; it counts once, where it starts.
bool isFirstReceiver(const QObject* watched) {
    if (const QObject* focus = QGuiApplication::focusObject()) {
        return watched == focus;
    }
    return qobject_cast<const QWindow*>(watched) != nullptr;
}

}  // namespace

WindowKeyHook::NativeScanCodes WindowKeyHook::nativeScanCodesOfPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        return NativeScanCodes::XKeycodes;
    }
    return NativeScanCodes::None;
}

WindowKeyHook::WindowKeyHook(const TickClock& clock, KeyHookActions actions,
                             NativeScanCodes scanCodes)
    : logic_(clock, std::move(actions)), scanCodes_(scanCodes) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        installed_ = true;
    }
}

WindowKeyHook::~WindowKeyHook() {
    RemoveKeyboardHook();
}

void WindowKeyHook::RemoveKeyboardHook() {
    if (installed_) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeEventFilter(this);
        }
        installed_ = false;
    }
}

HookKeyEvent WindowKeyHook::hookEvent(const QKeyEvent& key) const {
    HookKeyEvent event;
    event.keyCode = keyCodeOf(key);
    event.modifiers = shiftStateForKey(event.keyCode, key.modifiers());
    event.released = key.type() == QEvent::KeyRelease;
    const int native = int(key.nativeScanCode());
    if (scanCodes_ == NativeScanCodes::XKeycodes && native >= kFirstXKeycode) {
        event.scanCode = scanCodeFromEvdev(native - kFirstXKeycode);
    }
    return event;
}

bool WindowKeyHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !isFirstReceiver(watched)) {
        return false;
    }
    const bool taken = logic_.onKey(hookEvent(*static_cast<QKeyEvent*>(event)));
    return taken && type == QEvent::KeyPress;
}

}  // namespace platform
