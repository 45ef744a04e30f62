/*
 * Maps key events to commands with pure functions and no stored state. keyDownCommands pairs a
 * window-wide decision with a control-specific one, and keyUpCommand handles releases. Within each
 * function the order of checks sets precedence between keys.
 */
#include "mainwindow/key_table.h"

#include "platform/keys.h"

namespace mainwindow {

using namespace platform;

namespace {

KeyCommand windowKeyDown(KeyControl control, int keyCode, int shift) {
    // Alt+F4 is checked first, so it closes the window from every control, including the contact
    // list.
    if (isAltF4(keyCode, shift)) {
        return KeyCommand::CloseWindow;
    }
    // Escape in the contact list gives None here. controlKeyDown turns it into HangUp instead.
    if (keyCode == kKeyEscape &&
        (control == KeyControl::SentText || control == KeyControl::ReceivedText)) {
        return KeyCommand::ReturnToContacts;
    }
    return KeyCommand::None;
}

KeyCommand controlKeyDown(KeyControl control, int keyCode, int shift) {
    if (control == KeyControl::ContactList) {
        // Enter with Alt: properties; Enter with any other modifiers: the action menu.
        if (keyCode == kKeyReturn) {
            // Any shift state with the Alt bit set gives properties. For example, Ctrl+Alt+Enter
            // counts as Alt+Enter.
            return (shift & kAltMask) != 0 ? KeyCommand::ContactProperties
                                           : KeyCommand::ContactAction;
        }
        if (keyCode == kKeyEscape) {
            return KeyCommand::HangUp;
        }
        if (keyCode == kKeyLeft || keyCode == kKeyRight) {
            // Left and Right are taken without effect in the contact list, so the list never sees
            // them.
            return KeyCommand::Swallow;
        }
    }
    // F10 needs an empty shift state; Shift+F10 goes on to the control. This also applies in the
    // contact list, since it falls through.
    if (keyCode == kKeyF10 && shift == 0) {
        return KeyCommand::OpenMenuBar;
    }
    return KeyCommand::None;
}

}  // namespace

bool isAltF4(int keyCode, int shift) {
    // The shift state must equal the Alt mask exactly, so Ctrl+Alt+F4 does not count.
    return keyCode == kKeyF4 && shift == kAltMask;
}

KeyDownCommands keyDownCommands(KeyControl control, int keyCode, int shift) {
    return {windowKeyDown(control, keyCode, shift), controlKeyDown(control, keyCode, shift)};
}

KeyCommand keyUpCommand(KeyControl control, int keyCode, int shift, bool altAlone) {
    // A lone Alt release takes precedence over every control-specific rule below.
    if (keyCode == kKeyMenu && altAlone) {
        // Alt pressed and released alone opens the menu bar, as on other desktops.
        return KeyCommand::OpenMenuBar;
    }
    if (control == KeyControl::ContactList && keyCode == kKeyDelete) {
        return KeyCommand::RemoveContact;
    }
    if (control == KeyControl::SentText) {
        // Only Ctrl exactly. Ctrl+Shift+keypad plus gives None.
        if (shift == kCtrlMask && keyCode == kKeyAdd) {
            return KeyCommand::Larger;
        }
        if (shift == kCtrlMask && keyCode == kKeySubtract) {
            return KeyCommand::Smaller;
        }
        if (keyCode == kKeyF6 && shift == 0) {
            return KeyCommand::Read;
        }
    }
    return KeyCommand::None;
}

}  // namespace mainwindow
