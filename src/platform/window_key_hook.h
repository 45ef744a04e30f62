#pragma once

#include "platform/key_hook.h"

class QKeyEvent;

namespace platform {

// The hook where no X display can be watched: the program's own key events, read by an
// event filter on the application before anything else of the program sees them. Install
// it after the main window's key preview: of the application's filters, the last installed
// runs first. Takes PageUp or PageDown from the program itself when the logic takes it;
// other applications' keys it never sees.
class WindowKeyHook final : public KeyHook {
    Q_OBJECT
  public:
    // How the platform's native scan codes read.
    enum class NativeScanCodes {
        None,       // no PC scan codes to be had
        XKeycodes,  // X11 keycodes, evdev codes + 8 (xcb, Wayland)
    };
    static NativeScanCodes nativeScanCodesOfPlatform();

    WindowKeyHook(const TickClock& clock, KeyHookActions actions,
                  NativeScanCodes scanCodes = nativeScanCodesOfPlatform());
    ~WindowKeyHook() override;

    KeyHookLogic& logic() override { return logic_; }
    void setTakenKeys(bool, bool) override {}
    bool systemWide() const override { return false; }
    void RemoveKeyboardHook() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HookKeyEvent hookEvent(const QKeyEvent& key) const;

    KeyHookLogic logic_;
    NativeScanCodes scanCodes_;
    bool installed_ = false;
};

}  // namespace platform
