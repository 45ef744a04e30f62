#pragma once

// The main window's key table: which command a key starts, by the control that has the
// focus, the key code and the shift state (platform/keys.h). Pure: the key preview maps each
// key event to these values and runs what comes back.
namespace mainwindow {

// The controls whose keys differ; every other control is Other.
enum class KeyControl { ContactList, SentText, ReceivedText, Other };

enum class KeyCommand {
    None,               // the key goes on to the control
    Swallow,            // the key is taken and does nothing
    CloseWindow,        // Alt+F4: a close request, asked about by the close decision
    ReturnToContacts,   // Escape in a text panel
    ContactProperties,  // Alt+Enter in the contact list
    ContactAction,      // Enter in the contact list: the contact's action menu
    HangUp,             // Escape in the contact list
    OpenMenuBar,        // F10, or Alt pressed and released alone
    RemoveContact,      // Delete released in the contact list
    Larger,             // Ctrl+keypad plus released in the sent text
    Smaller,            // Ctrl+keypad minus released in the sent text
    Read,               // F6 released in the sent text
};

// Alt+F4, as the close decision also asks of the last key.
bool isAltF4(int keyCode, int shift);

// A key going down: the window's own command first (every key of the window sees it), then
// the focused control's. A control command other than None takes the key.
struct KeyDownCommands {
    KeyCommand window = KeyCommand::None;
    KeyCommand control = KeyCommand::None;
};

KeyDownCommands keyDownCommands(KeyControl control, int keyCode, int shift);

// A key coming up. `altAlone`: Alt went down and no other key since.
KeyCommand keyUpCommand(KeyControl control, int keyCode, int shift, bool altAlone);

}  // namespace mainwindow
