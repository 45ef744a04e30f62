#include "platform/keys.h"

#include <array>

namespace platform {

namespace {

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
    if (keysym >= 'a' && keysym <= 'z') {
        return kKeyA + int(keysym - 'a');
    }
    if (keysym >= 'A' && keysym <= 'Z') {
        return kKeyA + int(keysym - 'A');
    }
    if (keysym >= '0' && keysym <= '9') {
        return kKey0 + int(keysym - '0');
    }
    if (keysym >= 0xffb0 && keysym <= 0xffb9) {
        return kKeyNumpad0 + int(keysym - 0xffb0);
    }
    return 0;
}

}  // namespace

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
    for (const KeyPair& pair : kFixedKeys) {
        if (pair.qtKey == qtKey) {
            return pair.code;
        }
    }
    if (keypad) {
        if (const int code = keypadOperator(qtKey)) {
            return code;
        }
    }
    for (const KeyPair& pair : kCzechDigitRow) {
        if (pair.qtKey == qtKey) {
            return pair.code;
        }
    }
    return codeFromKeysym(nativeVirtualKey);
}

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

int shiftStateForKey(int code, Qt::KeyboardModifiers modifiers) {
    int state = shiftStateFromQt(modifiers);
    switch (code) {
        case kKeyShift:
            return state | kShiftMask;
        case kKeyControl:
            return state | kCtrlMask;
        case kKeyMenu:
            return state | kAltMask;
        default:
            return state;
    }
}

QString keyCodeName(int code) {
    if ((code >= kKeyA && code < kKeyA + 26) || (code >= kKey0 && code < kKey0 + 10)) {
        return QString(QChar(code));
    }
    if (code >= kKeyNumpad0 && code < kKeyNumpad0 + 10) {
        return QString(QChar(kKey0 + code - kKeyNumpad0));
    }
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
        case kKeyDecimal:
            return QStringLiteral(".");
        case kKeyDivide:
            return QStringLiteral("/");
        default:
            return {};
    }
}

}  // namespace platform
