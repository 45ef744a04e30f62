#pragma once

#include <QSocketNotifier>
#include <array>
#include <memory>

#include "platform/key_hook.h"

struct _XDisplay;

namespace platform {

// The system-wide hook on an X display. The RECORD extension copies every key event of the
// display to a connection of its own, read on the GUI thread, without taking any key from
// the application that receives it; PageUp and PageDown are taken by grabbing them on the
// root window, only while setTakenKeys says so. Uses two Xlib connections of its own, never
// Qt's. A crash of the process closes them and the X server drops the grabs with them.
class X11KeyHook final : public KeyHook {
    Q_OBJECT
  public:
    // Watches the display `displayName` (DISPLAY when null). Null when it cannot be opened,
    // lacks RECORD, or does not start recording.
    static std::unique_ptr<X11KeyHook> open(const TickClock& clock, KeyHookActions actions,
                                            const char* displayName = nullptr);
    // Not from inside one of the actions: they run while Xlib reads the hook's connection.
    ~X11KeyHook() override;

    KeyHookLogic& logic() override { return logic_; }
    void setTakenKeys(bool pageUp, bool pageDown) override;
    bool systemWide() const override { return true; }
    void RemoveKeyboardHook() override;

    // The whole work of one recorded key event (an X keycode, pressed or released): the
    // event in the program's key codes, the logic's decision, and whatever grab the
    // decision's actions ask for. True when the logic takes the key.
    bool onRecordedKey(int keycode, bool released);
    // Waits until the X server has carried out every request sent so far, the grabs among
    // them.
    void sync();

  private:
    X11KeyHook(const TickClock& clock, KeyHookActions actions);
    bool openDisplays(const char* displayName);
    bool startRecording();
    void watchConnections();
    void readRecorded();
    void onRecordedData(int category, const unsigned char* data, unsigned long length);
    void drainControl();
    void rememberHeldModifiers();
    int keyCodeOfKeycode(int keycode) const;
    int heldModifiers() const;
    bool setGrab(int keycode, bool& taken, bool take);
    void closeControl();
    void onConnectionLost();

    struct Callbacks;  // Xlib's callbacks, with Xlib's own types
    friend struct Callbacks;

    KeyHookLogic logic_;
    _XDisplay* control_ = nullptr;  // record context, grabs; grabbed key presses arrive here
    _XDisplay* data_ = nullptr;     // the recorded key events
    unsigned long context_ = 0;
    std::unique_ptr<QSocketNotifier> controlNotifier_;
    std::unique_ptr<QSocketNotifier> dataNotifier_;
    bool recording_ = false;    // recorded key events go to the logic
    bool started_ = false;      // the X server has begun sending recorded events
    bool readingData_ = false;  // inside Xlib's read of the data connection
    bool lost_ = false;
    int pageUpKeycode_ = 0;
    int pageDownKeycode_ = 0;
    bool pageUpTaken_ = false;
    bool pageDownTaken_ = false;
    // The shift-state bit each keycode holds down while pressed: left and right keys apart.
    std::array<quint8, 256> heldMask_{};
};

}  // namespace platform
