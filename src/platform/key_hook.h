#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

class TickClock;

// One key event as the system-wide hook sees it, in the program's key codes (keys.h).
struct HookKeyEvent {
    int keyCode = 0;   // virtual-key code: 17 Ctrl, 33 PageUp, 34 PageDown, 65 'A', …
    int scanCode = 0;  // PC keyboard scan code: 29 either Ctrl, 42 left Shift, 54 right Shift
    bool released = false;
    // Shift 1, Ctrl 2, Alt 4 held at this moment, the event's own key included.
    int modifiers = 0;
};

// What the program does with the keys the hook acts on. Every member may be empty.
// Called on the GUI thread, from inside the hook: each must return quickly.
struct KeyHookActions {
    std::function<void()> stopSpeech;         // stop the program's own voice
    std::function<bool()> isTextBoxSpeaking;  // the voice reads a text box
    std::function<void()> showWindow;         // the show-window key was released
    std::function<bool()> pageUp;             // PageUp pressed; true takes the key
    std::function<bool()> pageDown;           // PageDown pressed; true takes the key
};

// The hook's decisions and state, free of any display: every key event of the desktop
// goes through onKey in the order it happened.
class KeyHookLogic {
  public:
    static constexpr qint32 kCtrlWindowMs = 500;

    KeyHookLogic(const TickClock& clock, KeyHookActions actions);

    // True when the key is taken from the application that would receive it.
    bool onKey(const HookKeyEvent& event);

    // Key code + 65536 × shift state; 0 for none.
    void setShowWindowKey(quint32 key) { ShowWindowKey = key; }
    quint32 showWindowKey() const { return ShowWindowKey; }
    // The last key pressed and the shift state at the last key event; the recent-message
    // menu items set them as if the keys had been pressed.
    qint32 lastHookKey() const { return LastHookKey; }
    qint32 lastHookModifiers() const { return LastHookModifiers; }
    void setLastHookKey(qint32 key, qint32 modifiers);

  private:
    void onCtrlPressed();
    bool beforeCtrlDeadline(qint32 now) const;
    void resetCtrlPresses();

    const TickClock& clock_;
    KeyHookActions actions_;
    qint32 LastHookKey = 0;
    qint32 LastHookModifiers = 0;
    qint32 CtrlPressCount = 0;
    qint32 CtrlPressDeadline = 0;
    bool ctrlDeadlineSet_ = false;  // a deadline of 0 may be a real tick count
    quint32 ShowWindowKey = 0;
};

// The installed hook: feeds every key event of the desktop to its logic and takes PageUp
// and PageDown away from other applications only while told to.
class KeyHook : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~KeyHook() override = default;

    virtual KeyHookLogic& logic() = 0;
    // Takes the keys from every other application while true, gives them back when false.
    // Takes effect before the next key event is read.
    virtual void setTakenKeys(bool pageUp, bool pageDown) = 0;
    // True while the hook sees the keys of every application (false: only the program's
    // own windows).
    virtual bool systemWide() const = 0;
    // Stops watching and gives back every key taken. Safe to call twice.
    virtual void RemoveKeyboardHook() = 0;
};

// The X11 hook when the X display is reachable and offers the RECORD extension, else one
// that sees only the keys pressed in the program's own windows (Wayland without XWayland).
std::unique_ptr<KeyHook> installKeyboardHook(const TickClock& clock, KeyHookActions actions);

}  // namespace platform
