/*
 * Checks the pure key tables that decide which command a key press or release triggers, given the
 * focused control, the key code and the modifier mask. keyDownCommands returns two commands for
 * each press, one for the window and one for the control. keyUpCommand returns one command for a
 * release and also takes whether Alt went up with nothing pressed in between. Each row of a table
 * is a named case run under SCOPED_TRACE, so a failing row reports its own name.
 */
#include "mainwindow/key_table.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

using mainwindow::KeyCommand;
using mainwindow::KeyControl;
using namespace platform;

// Modifier mask with no key held; the masks from platform are combined with | for the rows that
// hold several modifiers.
constexpr int kNone = 0;

// One key press: the focused control, the key code, the modifier mask, and the two commands
// expected back for it.
struct DownCase {
    const char* name;
    KeyControl control;
    int key;
    int shift;
    KeyCommand window;
    // Expected control command; the trailing underscore keeps it apart from the control field
    // above.
    KeyCommand control_;
};

// Traps: Enter in the list opens the action menu whatever is held, except with Alt
// (properties); Escape means "hang up" in the list but "back to the contacts" only in the
// two text panels; F10 opens the menus only without modifiers; Alt+F4 is the window's in
// every control and lets the control's handling run too.
TEST(KeyTable, KeysGoingDown) {
    // Each key is set beside its neighbours to pin the edges of a rule: with and without
    // modifiers, and in the list against a text or another control. Ctrl+Alt+F4 shows that the
    // window's close needs Alt without Ctrl.
    const DownCase cases[] = {
        {"Enter in the list", KeyControl::ContactList, kKeyReturn, kNone, KeyCommand::None,
         KeyCommand::ContactAction},
        {"Shift+Ctrl+Enter in the list", KeyControl::ContactList, kKeyReturn,
         kShiftMask | kCtrlMask, KeyCommand::None, KeyCommand::ContactAction},
        {"Alt+Enter in the list", KeyControl::ContactList, kKeyReturn, kAltMask, KeyCommand::None,
         KeyCommand::ContactProperties},
        {"Alt+Shift+Enter in the list", KeyControl::ContactList, kKeyReturn, kAltMask | kShiftMask,
         KeyCommand::None, KeyCommand::ContactProperties},
        {"Escape in the list", KeyControl::ContactList, kKeyEscape, kNone, KeyCommand::None,
         KeyCommand::HangUp},
        {"Left in the list", KeyControl::ContactList, kKeyLeft, kNone, KeyCommand::None,
         KeyCommand::Swallow},
        {"Right in the list", KeyControl::ContactList, kKeyRight, kNone, KeyCommand::None,
         KeyCommand::Swallow},
        {"Down in the list", KeyControl::ContactList, kKeyDown, kNone, KeyCommand::None,
         KeyCommand::None},
        {"Escape in the sent text", KeyControl::SentText, kKeyEscape, kNone,
         KeyCommand::ReturnToContacts, KeyCommand::None},
        {"Escape in the received text", KeyControl::ReceivedText, kKeyEscape, kNone,
         KeyCommand::ReturnToContacts, KeyCommand::None},
        {"Escape elsewhere", KeyControl::Other, kKeyEscape, kNone, KeyCommand::None,
         KeyCommand::None},
        {"Left in a text", KeyControl::SentText, kKeyLeft, kNone, KeyCommand::None,
         KeyCommand::None},
        {"Enter in a text", KeyControl::SentText, kKeyReturn, kNone, KeyCommand::None,
         KeyCommand::None},
        {"Alt+F4 in the list", KeyControl::ContactList, kKeyF4, kAltMask, KeyCommand::CloseWindow,
         KeyCommand::None},
        {"Alt+F4 elsewhere", KeyControl::Other, kKeyF4, kAltMask, KeyCommand::CloseWindow,
         KeyCommand::None},
        {"Ctrl+Alt+F4", KeyControl::Other, kKeyF4, kAltMask | kCtrlMask, KeyCommand::None,
         KeyCommand::None},
        {"F10", KeyControl::Other, kKeyF10, kNone, KeyCommand::None, KeyCommand::OpenMenuBar},
        {"F10 in the list", KeyControl::ContactList, kKeyF10, kNone, KeyCommand::None,
         KeyCommand::OpenMenuBar},
        {"Shift+F10", KeyControl::Other, kKeyF10, kShiftMask, KeyCommand::None, KeyCommand::None},
    };
    for (const DownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both halves are compared on each row. A press can give a window command, a control
        // command or neither, and in these rows it never gives both.
        const mainwindow::KeyDownCommands got =
            mainwindow::keyDownCommands(c.control, c.key, c.shift);
        EXPECT_EQ(got.window, c.window);
        EXPECT_EQ(got.control, c.control_);
    }
}

// One key release. altAlone says whether Alt came up with no other key pressed while it was down;
// only the Alt rows set it.
struct UpCase {
    const char* name;
    KeyControl control;
    int key;
    int shift;
    bool altAlone;
    KeyCommand command;
};

// Traps: the size and reading keys work only in the sent text and only with exactly their
// modifiers; Alt opens the menus only when nothing was pressed while it was down.
TEST(KeyTable, KeysComingUp) {
    // Alt is given as kKeyMenu with kAltMask, and the two Alt rows differ only in altAlone. Each
    // size and F6 row changes one thing from a matching row: an extra modifier or another control.
    const UpCase cases[] = {
        {"Alt alone", KeyControl::Other, kKeyMenu, kAltMask, true, KeyCommand::OpenMenuBar},
        {"Alt after another key", KeyControl::Other, kKeyMenu, kAltMask, false, KeyCommand::None},
        {"Delete in the list", KeyControl::ContactList, kKeyDelete, kNone, false,
         KeyCommand::RemoveContact},
        {"Delete in a text", KeyControl::SentText, kKeyDelete, kNone, false, KeyCommand::None},
        {"Ctrl+plus in the sent text", KeyControl::SentText, kKeyAdd, kCtrlMask, false,
         KeyCommand::Larger},
        {"Ctrl+minus in the sent text", KeyControl::SentText, kKeySubtract, kCtrlMask, false,
         KeyCommand::Smaller},
        {"Ctrl+Shift+plus", KeyControl::SentText, kKeyAdd, kCtrlMask | kShiftMask, false,
         KeyCommand::None},
        {"Ctrl+plus in the received text", KeyControl::ReceivedText, kKeyAdd, kCtrlMask, false,
         KeyCommand::None},
        {"F6 in the sent text", KeyControl::SentText, kKeyF6, kNone, false, KeyCommand::Read},
        {"Shift+F6 in the sent text", KeyControl::SentText, kKeyF6, kShiftMask, false,
         KeyCommand::None},
        {"F6 in the list", KeyControl::ContactList, kKeyF6, kNone, false, KeyCommand::None},
    };
    for (const UpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // keyUpCommand returns a single command, so a release that matches nothing must come back
        // as KeyCommand::None.
        EXPECT_EQ(mainwindow::keyUpCommand(c.control, c.key, c.shift, c.altAlone), c.command);
    }
}

}  // namespace
