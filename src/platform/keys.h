#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>

// Key codes as the program's keyboard behaviours speak them: the Windows virtual-key codes
// (8 Backspace, 13 Enter, 37 Left, 65 'A', 112 F1, ...) and the shift state (Shift 1,
// Ctrl 2, Alt 4). Everything past the key event sees these numbers, never a Qt::Key.
namespace platform {

enum KeyCode : int {
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyMenu = 18,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKey0 = 48,
    kKeyA = 65,
    kKeyNumpad0 = 96,
    kKeyMultiply = 106,
    kKeyAdd = 107,
    kKeySubtract = 109,
    kKeyDecimal = 110,
    kKeyDivide = 111,
    kKeyF1 = 112,
    kKeyF4 = 115,
    kKeyF6 = 117,
    kKeyF10 = 121,
};

enum ShiftMask : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// The code of a Qt key. The keypad flag comes from Qt::KeypadModifier. A key Qt does not
// name as A-Z or 0-9 (a Czech letter on the digit row, a non-Latin layout) is looked up by
// `nativeVirtualKey` (an X11 keysym); 0 when nothing matches.
int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey = 0);

// The code of an X11 key as its first keysym names it (level 0 of the first group: 'a'
// for the A key, Prior for PageUp, Control_R for right Ctrl); 0 when nothing matches. The
// Czech layout's digit row (ě, š, …) keeps the digit key's code, as keyCodeFromQt does.
int keyCodeFromKeysym(quint32 keysym);

// The PC keyboard scan code of a Linux evdev key code (an X11 keycode less 8). The two
// codes agree on the main block; right Ctrl reads 29 and right Alt 56, the codes a PC
// keyboard sends for them after its extended-key prefix.
int scanCodeFromEvdev(int evdevCode);

// The shift-state bit a modifier key code holds down (16 Shift → 1, 17 Ctrl → 2,
// 18 Alt → 4); 0 for every other code.
int shiftMaskOfKey(int code);

// Shift 1, Ctrl 2, Alt 4.
int shiftStateFromQt(Qt::KeyboardModifiers modifiers);

// The shift state of a key event. A modifier key counts itself as held, on press and on
// release alike, so that Ctrl pressed alone reads as code 17 with shift state 2.
int shiftStateForKey(int code, Qt::KeyboardModifiers modifiers);

// The text printed for a code in a hot key ("A", "5", "F1", "Enter"); empty when unknown.
QString keyCodeName(int code);

// Convenience for QKeyEvent (QtGui) without making this library depend on QtGui.
template <typename KeyEvent>
int keyCodeOf(const KeyEvent& event) {
    return keyCodeFromQt(event.key(), event.modifiers(), event.nativeVirtualKey());
}

template <typename KeyEvent>
int shiftStateOf(const KeyEvent& event) {
    return shiftStateForKey(keyCodeOf(event), event.modifiers());
}

}  // namespace platform
