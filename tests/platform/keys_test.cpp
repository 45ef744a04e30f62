/*
 * Checks the translation of keys into the numeric codes the behaviours use. Qt keys are translated
 * with their modifiers and native keysym, X11 keysyms and evdev codes are translated directly,
 * modifier flags become a shift-state bit set, and codes get display names for hot keys. Each test
 * is table-driven: it feeds every row to one function and names the failing input in the message.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "support/qt_printers.h"

namespace {

// One row: the Qt key, its modifiers, the native keysym used when the Qt key yields no code (0 for
// none), and the expected code, where 0 means the key has no code.
struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 nativeKey;
    int code;
};

TEST(Keys, QtKeysMapToTheCodesTheBehavioursSpeak) {
    // An empty modifier set; the keypad flag alone separates keypad keys from the same Qt keys
    // elsewhere, as the Key_0 and Key_Plus rows show.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Keypad digits sit 48 above the row digits, so keypad 0 is 96 and keypad 9 is 105, and keypad
    // comma and period share 110. Shift or Ctrl on a letter or digit leaves its code as is, and
    // Backtab with Shift reads as Tab.
    const KeyCase cases[] = {
        {Qt::Key_Backspace, none, 0, 8},
        {Qt::Key_Tab, none, 0, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 9},
        {Qt::Key_Return, none, 0, 13},
        {Qt::Key_Enter, keypad, 0, 13},
        {Qt::Key_Shift, none, 0, 16},
        {Qt::Key_Control, none, 0, 17},
        {Qt::Key_Alt, none, 0, 18},
        {Qt::Key_Escape, none, 0, 27},
        {Qt::Key_Space, none, 0, 32},
        {Qt::Key_PageUp, none, 0, 33},
        {Qt::Key_PageDown, none, 0, 34},
        {Qt::Key_End, none, 0, 35},
        {Qt::Key_Home, none, 0, 36},
        {Qt::Key_Left, none, 0, 37},
        {Qt::Key_Up, none, 0, 38},
        {Qt::Key_Right, none, 0, 39},
        {Qt::Key_Down, keypad, 0, 40},
        {Qt::Key_Insert, none, 0, 45},
        {Qt::Key_Delete, none, 0, 46},
        {Qt::Key_0, none, 0, 48},
        {Qt::Key_9, Qt::ShiftModifier, 0, 57},
        {Qt::Key_A, none, 0, 65},
        {Qt::Key_Z, Qt::ControlModifier, 0, 90},
        {Qt::Key_0, keypad, 0, 96},
        {Qt::Key_9, keypad, 0, 105},
        {Qt::Key_Asterisk, keypad, 0, 106},
        {Qt::Key_Plus, keypad, 0, 107},
        {Qt::Key_Minus, keypad, 0, 109},
        {Qt::Key_Comma, keypad, 0, 110},
        {Qt::Key_Period, keypad, 0, 110},
        {Qt::Key_Slash, keypad, 0, 111},
        {Qt::Key_F1, none, 0, 112},
        {Qt::Key_F12, none, 0, 123},
        // Outside the keypad the operator keys have no code.
        {Qt::Key_Plus, none, 0, 0},
        {Qt::Key_F13, none, 0, 0},
        // The Czech digit row keeps the digit key's code.
        {0x11A, none, 0, 50},  // ě
        {0x17D, none, 0, 54},  // ž
        {0x0C9, none, 0, 48},  // é
        // Unnamed keys fall back to the X11 keysym.
        {Qt::Key_unknown, none, 'q', 81},
        {0x0416, none, 'Q', 81},  // a Cyrillic layout with a Latin keysym
        {Qt::Key_unknown, none, '7', 55},
        {Qt::Key_unknown, none, 0xffb3, 99},  // XK_KP_3
        {Qt::Key_unknown, none, 0x1ec, 0},    // ecaron keysym: no code
        {Qt::Key_unknown, none, 0, 0},
    };
    // The hex Qt key in the message tells failing rows apart, since several rows use the same key
    // with other modifiers.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(platform::keyCodeFromQt(c.qtKey, c.modifiers, c.nativeKey), c.code)
            << "Qt key 0x" << std::hex << c.qtKey;
    }
}

TEST(Keys, ShiftStateFromModifiers) {
    // Shift, Ctrl and Alt are the bits 1, 2 and 4; Keypad and Meta add nothing, so all five flags
    // together give 1 + 2 + 4 = 7.
    EXPECT_EQ(platform::shiftStateFromQt(Qt::NoModifier), 0);
    EXPECT_EQ(platform::shiftStateFromQt(Qt::ShiftModifier), 1);
    EXPECT_EQ(platform::shiftStateFromQt(Qt::ControlModifier), 2);
    EXPECT_EQ(platform::shiftStateFromQt(Qt::AltModifier), 4);
    EXPECT_EQ(platform::shiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                         Qt::KeypadModifier | Qt::MetaModifier),
              7);
}

TEST(Keys, AModifierKeyCountsItselfOnPressAndRelease) {
    // X11 reports the state before the event: Ctrl's press comes without Ctrl, its release
    // with it. Both must read as "Ctrl pressed alone".
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    // The release arrives with Ctrl already set and the press without it; the key's own bit must
    // be added so both give 2.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(platform::keyCodeOf(press), 17);
    EXPECT_EQ(platform::shiftStateOf(press), 2);
    EXPECT_EQ(platform::shiftStateOf(release), 2);
    // Shift pressed while Ctrl is held: its own bit 1 plus Ctrl's 2 gives 3.
    const QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(platform::shiftStateOf(shift), 3);
    // A non-modifier key adds no bit of its own: Ctrl+C gives C's code and state 2 from the flags
    // only.
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform::keyCodeOf(letter), 67);
    EXPECT_EQ(platform::shiftStateOf(letter), 2);
}

// Left and right modifier keysyms share one code, and ISO_Level3_Shift reads as Alt. Here ecaron
// and eacute give the digit codes of their keys, while keyCodeFromQt's keysym fallback above gives
// ecaron 0. KP_Prior, F13, plus and NoSymbol give 0.
TEST(Keys, X11KeysymsOfAKeysFirstLevelMapToTheSameCodes) {
    struct Case {
        quint32 keysym;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {'a', 65, "a"},          {'z', 90, "z"},
        {'7', 55, "7"},          {0xff55, 33, "Prior"},
        {0xff56, 34, "Next"},    {0xffe1, 16, "Shift_L"},
        {0xffe2, 16, "Shift_R"}, {0xffe4, 17, "Control_R"},
        {0xffe9, 18, "Alt_L"},   {0xfe03, 18, "ISO_Level3_Shift"},
        {0xffbe, 112, "F1"},     {0xffc9, 123, "F12"},
        {0xffca, 0, "F13"},      {0xff8d, 13, "KP_Enter"},
        {0xffab, 107, "KP_Add"}, {0x20, 32, "space"},
        {0xffff, 46, "Delete"},  {0x1ec, 50, "ecaron"},
        {0x0e9, 48, "eacute"},   {0xff9a, 0, "KP_Prior, a digit while Num Lock is on"},
        {'+', 0, "plus"},        {0, 0, "NoSymbol"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::keyCodeFromKeysym(c.keysym), c.code) << c.name;
    }
}

TEST(Keys, EvdevCodesReadAsAPcKeyboardsScanCodes) {
    // Left Ctrl, left Shift, right Shift, left Alt, PageUp keep their codes; right Ctrl and
    // right Alt read as the left ones.
    const std::pair<int, int> cases[] = {{29, 29},   {42, 42}, {54, 54}, {56, 56},
                                         {104, 104}, {97, 29}, {100, 56}};
    // Only right Ctrl (97) and right Alt (100) are remapped, to 29 and 56; the other codes pass
    // through.
    for (const auto& [evdev, scan] : cases) {
        EXPECT_EQ(platform::scanCodeFromEvdev(evdev), scan) << evdev;
    }
}

TEST(Keys, CodeNamesForHotKeys) {
    // Keypad digits 96 and 105 are named like the row digits; 0, 124, a negative code and a very
    // large one all give an empty name rather than failing.
    const std::pair<int, const char*> cases[] = {
        {65, "A"},  {90, "Z"},   {48, "0"},    {57, "9"},     {96, "0"},
        {105, "9"}, {112, "F1"}, {123, "F12"}, {13, "Enter"}, {46, "Del"},
        {107, "+"}, {0, ""},     {124, ""},    {-1, ""},      {1000000, ""},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(platform::keyCodeName(code), QString::fromLatin1(name)) << code;
    }
}

}  // namespace
