/*
 * Translates key identities from Qt, X11 keysyms and evdev into the program's virtual-key codes,
 * PC scan codes and shift-state bits, and turns codes back into printable names. Every lookup is a
 * pure function over constexpr tables, so there is no shared state and no call order to keep.
 * keyCodeFromQt and keyCodeFromKeysym both use codeFromKeysym, so they read letters and digits the
 * same way. A return of 0 means no match throughout.
 */
#include "platform/keys.h"

#include <array>

namespace platform {

namespace {

// A Qt key value and the program code it becomes; the tables are searched linearly and the first
// match wins.
struct KeyPair {
    int qtKey;
    int code;
};

// Keys whose code does not depend on the keypad flag.
constexpr std::array kFixedKeys{
    KeyPair{Qt::Key_Backspace, kKeyBack},
    KeyPair{Qt::Key_Tab, kKeyTab},
    KeyPair{Qt::Key_Backtab, kKeyTab},
    KeyPair{Qt::Key_Return, kKeyReturn},
    KeyPair{Qt::Key_Enter, kKeyReturn},
    KeyPair{Qt::Key_Shift, kKeyShift},
    KeyPair{Qt::Key_Control, kKeyControl},
    KeyPair{Qt::Key_Alt, kKeyMenu},
    KeyPair{Qt::Key_AltGr, kKeyMenu},
    KeyPair{Qt::Key_Escape, kKeyEscape},
    KeyPair{Qt::Key_Space, kKeySpace},
    KeyPair{Qt::Key_PageUp, kKeyPageUp},
    KeyPair{Qt::Key_PageDown, kKeyPageDown},
    KeyPair{Qt::Key_End, kKeyEnd},
    KeyPair{Qt::Key_Home, kKeyHome},
    KeyPair{Qt::Key_Left, kKeyLeft},
    KeyPair{Qt::Key_Up, kKeyUp},
    KeyPair{Qt::Key_Right, kKeyRight},
    KeyPair{Qt::Key_Down, kKeyDown},
    KeyPair{Qt::Key_Insert, kKeyInsert},
    KeyPair{Qt::Key_Delete, kKeyDelete},
};

// The Czech keyboard's digit row gives these letters without Shift; Qt names them by their
// capital. They keep the digit key's code, so Ctrl+ě is Ctrl+2 as on the original platform.
constexpr std::array kCzechDigitRow{
    KeyPair{0x11A, kKey0 + 2},  // Ě
    KeyPair{0x160, kKey0 + 3},  // Š
    KeyPair{0x10C, kKey0 + 4},  // Č
    KeyPair{0x158, kKey0 + 5},  // Ř
    KeyPair{0x17D, kKey0 + 6},  // Ž
    KeyPair{0x0DD, kKey0 + 7},  // Ý
    KeyPair{0x0C1, kKey0 + 8},  // Á
    KeyPair{0x0CD, kKey0 + 9},  // Í
    KeyPair{0x0C9, kKey0 + 0},  // É
};

// Asked only when Qt flags the key as on the keypad, so the main row's '+' never becomes kKeyAdd
// here. The keypad's period and comma both give the decimal code, and 0 means no operator.
int keypadOperator(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return kKeyMultiply;
        case Qt::Key_Plus:
            return kKeyAdd;
        case Qt::Key_Minus:
            return kKeySubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return kKeyDecimal;
        case Qt::Key_Slash:
            return kKeyDivide;
        default:
            return 0;
    }
}

// X11 keysyms: Latin letters and digits are their ASCII codes, the keypad digits
// XK_KP_0..XK_KP_9.
int codeFromKeysym(quint32 keysym) {
    // Both cases of a letter give the capital's code, because the codes for A-Z equal upper-case
    // ASCII: 'q' (113) gives 65 + 16 = 81.
    if (keysym >= 'a' && keysym <= 'z') {
        return kKeyA + int(keysym - 'a');
    }
    if (keysym >= 'A' && keysym <= 'Z') {
        return kKeyA + int(keysym - 'A');
    }
    if (keysym >= '0' && keysym <= '9') {
        return kKey0 + int(keysym - '0');
    }
    // Keypad digits take the numpad codes: XK_KP_5 (0xffb5) gives 96 + 5 = 101, apart from the
    // main row's '5' at 53.
    if (keysym >= 0xffb0 && keysym <= 0xffb9) {
        return kKeyNumpad0 + int(keysym - 0xffb0);
    }
    // Anything else, including 0 when no keysym was given, is no match.
    return 0;
}

// A keysym and its program code, searched linearly by keyCodeFromKeysym.
struct KeysymPair {
    quint32 keysym;
    int code;
};

// Keysyms of the first level of a key, past the letters and digits codeFromKeysym reads.
// The keypad's navigation keysyms (KP_Prior, …) are left out: the same key types a digit
// while Num Lock is on.
constexpr std::array kKeysymCodes{
    KeysymPair{0xff08, kKeyBack},      // BackSpace
    KeysymPair{0xff09, kKeyTab},       // Tab
    KeysymPair{0xfe20, kKeyTab},       // ISO_Left_Tab
    KeysymPair{0xff0d, kKeyReturn},    // Return
    KeysymPair{0xff8d, kKeyReturn},    // KP_Enter
    KeysymPair{0xffe1, kKeyShift},     // Shift_L
    KeysymPair{0xffe2, kKeyShift},     // Shift_R
    KeysymPair{0xffe3, kKeyControl},   // Control_L
    KeysymPair{0xffe4, kKeyControl},   // Control_R
    KeysymPair{0xffe9, kKeyMenu},      // Alt_L
    KeysymPair{0xffea, kKeyMenu},      // Alt_R
    KeysymPair{0xfe03, kKeyMenu},      // ISO_Level3_Shift: right Alt as AltGr
    KeysymPair{0xff1b, kKeyEscape},    // Escape
    KeysymPair{0x0020, kKeySpace},     // space
    KeysymPair{0xff55, kKeyPageUp},    // Prior
    KeysymPair{0xff56, kKeyPageDown},  // Next
    KeysymPair{0xff57, kKeyEnd},       // End
    KeysymPair{0xff50, kKeyHome},      // Home
    KeysymPair{0xff51, kKeyLeft},      // Left
    KeysymPair{0xff52, kKeyUp},        // Up
    KeysymPair{0xff53, kKeyRight},     // Right
    KeysymPair{0xff54, kKeyDown},      // Down
    KeysymPair{0xff63, kKeyInsert},    // Insert
    KeysymPair{0xffff, kKeyDelete},    // Delete
    KeysymPair{0xffaa, kKeyMultiply},  // KP_Multiply
    KeysymPair{0xffab, kKeyAdd},       // KP_Add
    KeysymPair{0xffad, kKeySubtract},  // KP_Subtract
    KeysymPair{0xffaf, kKeyDivide},    // KP_Divide
    // The Czech digit row, lower case.
    KeysymPair{0x1ec, kKey0 + 2},  // ecaron
    KeysymPair{0x1b9, kKey0 + 3},  // scaron
    KeysymPair{0x1e8, kKey0 + 4},  // ccaron
    KeysymPair{0x1f8, kKey0 + 5},  // rcaron
    KeysymPair{0x1be, kKey0 + 6},  // zcaron
    KeysymPair{0x0fd, kKey0 + 7},  // yacute
    KeysymPair{0x0e1, kKey0 + 8},  // aacute
    KeysymPair{0x0ed, kKey0 + 9},  // iacute
    KeysymPair{0x0e9, kKey0 + 0},  // eacute
};

// F1 to F12 follow this keysym one after another, which the range check in keyCodeFromKeysym
// depends on.
constexpr quint32 kKeysymF1 = 0xffbe;

// The evdev codes of right Ctrl and right Alt, and the scan codes scanCodeFromEvdev reports for
// them.
constexpr int kEvdevRightCtrl = 97;
constexpr int kEvdevRightAlt = 100;
constexpr int kScanCtrl = 29;
constexpr int kScanAlt = 56;

}  // namespace

// Letters and digits go first, then the twelve function keys by range, then the table; a keysym in
// none of them gives 0. For example, 0xffbe + 4 falls in the range and gives 112 + 4 = 116, which
// keyCodeName prints as "F5".
int keyCodeFromKeysym(quint32 keysym) {
    if (const int code = codeFromKeysym(keysym)) {
        return code;
    }
    if (keysym >= kKeysymF1 && keysym < kKeysymF1 + 12) {
        return kKeyF1 + int(keysym - kKeysymF1);
    }
    for (const KeysymPair& pair : kKeysymCodes) {
        if (pair.keysym == keysym) {
            return pair.code;
        }
    }
    return 0;
}

int scanCodeFromEvdev(int evdevCode) {
    switch (evdevCode) {
        case kEvdevRightCtrl:
            return kScanCtrl;
        case kEvdevRightAlt:
            return kScanAlt;
        default:
            // Every other evdev code passes through unchanged, so left Ctrl (29) already reads as
            // its scan code.
            return evdevCode;
    }
}

int shiftMaskOfKey(int code) {
    switch (code) {
        case kKeyShift:
            return kShiftMask;
        case kKeyControl:
            return kCtrlMask;
        case kKeyMenu:
            return kAltMask;
        default:
            return 0;
    }
}

// The keypad flag splits the digits: Qt::Key_5 gives 53 on the main row and 96 + 5 = 101 with
// KeypadModifier. Qt reports letters as capitals, so they need no case handling.
int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return (keypad ? kKeyNumpad0 : kKey0) + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return kKeyA + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return kKeyF1 + (qtKey - Qt::Key_F1);
    }
    // The fixed table comes before the keypad operators, so keypad Enter still gives Return (13).
    // Several Qt keys share a code, such as Backtab with Tab and AltGr with Alt.
    for (const KeyPair& pair : kFixedKeys) {
        if (pair.qtKey == qtKey) {
            return pair.code;
        }
    }
    // Without the keypad flag, the same Qt key skips this step and goes on to the Czech row and
    // the native keysym.
    if (keypad) {
        if (const int code = keypadOperator(qtKey)) {
            return code;
        }
    }
    // Czech digit-row letters keep the digit's code: Qt's Ě (0x11A) gives 48 + 2 = 50, the code of
    // '2'.
    for (const KeyPair& pair : kCzechDigitRow) {
        if (pair.qtKey == qtKey) {
            return pair.code;
        }
    }
    // Last, only letters, digits and keypad digits are read from the native keysym, not the F-key
    // range or the keysym table; with the default of 0 this yields 0.
    return codeFromKeysym(nativeVirtualKey);
}

// The bits add up: Shift with Ctrl gives 1 | 2 = 3.
int shiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        state |= kShiftMask;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        state |= kCtrlMask;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        state |= kAltMask;
    }
    return state;
}

// OR-ing the key's own bit changes nothing when the modifiers already include it: Ctrl pressed
// with Shift held gives 1 | 2 = 3 either way.
int shiftStateForKey(int code, Qt::KeyboardModifiers modifiers) {
    return shiftStateFromQt(modifiers) | shiftMaskOfKey(code);
}

// Letters and digits print as themselves because their codes are their ASCII characters: 65 gives
// "A" and 53 gives "5".
QString keyCodeName(int code) {
    if ((code >= kKeyA && code < kKeyA + 26) || (code >= kKey0 && code < kKey0 + 10)) {
        return QString(QChar(code));
    }
    // Numpad digits print as the plain digit, so numpad 5 (101) and main-row 5 (53) both read "5".
    if (code >= kKeyNumpad0 && code < kKeyNumpad0 + 10) {
        return QString(QChar(kKey0 + code - kKeyNumpad0));
    }
    // 116 gives "F" followed by 116 - 112 + 1 = 5, that is "F5".
    if (code >= kKeyF1 && code < kKeyF1 + 12) {
        return QStringLiteral("F%1").arg(code - kKeyF1 + 1);
    }
    switch (code) {
        case kKeyBack:
            return QStringLiteral("Backspace");
        case kKeyTab:
            return QStringLiteral("Tab");
        case kKeyReturn:
            return QStringLiteral("Enter");
        case kKeyShift:
            return QStringLiteral("Shift");
        case kKeyControl:
            return QStringLiteral("Ctrl");
        case kKeyMenu:
            return QStringLiteral("Alt");
        case kKeyEscape:
            return QStringLiteral("Esc");
        case kKeySpace:
            return QStringLiteral("Space");
        case kKeyPageUp:
            return QStringLiteral("PgUp");
        case kKeyPageDown:
            return QStringLiteral("PgDn");
        case kKeyEnd:
            return QStringLiteral("End");
        case kKeyHome:
            return QStringLiteral("Home");
        case kKeyLeft:
            return QStringLiteral("Left");
        case kKeyUp:
            return QStringLiteral("Up");
        case kKeyRight:
            return QStringLiteral("Right");
        case kKeyDown:
            return QStringLiteral("Down");
        case kKeyInsert:
            return QStringLiteral("Ins");
        case kKeyDelete:
            return QStringLiteral("Del");
        case kKeyMultiply:
            return QStringLiteral("*");
        case kKeyAdd:
            return QStringLiteral("+");
        case kKeySubtract:
            return QStringLiteral("-");
        // The decimal code prints as a period, though the keypad comma maps to it too.
        case kKeyDecimal:
            return QStringLiteral(".");
        case kKeyDivide:
            return QStringLiteral("/");
        default:
            // Codes without a name, such as 0 or 124 just past F12, give an empty string.
            return {};
    }
}

}  // namespace platform
