#pragma once

class QComboBox;
class QLabel;
class QWidget;

namespace speech {

class ReaderBridge;
class cStandardTextBox;
class cStandardComboBox;

// A spoken-edit wrapper bound to the control and owned by it (a QObject child), so it lives
// exactly as long as the control. `flags` as cStandardTextBox::Flags. Null for no control.
cStandardTextBox* NewTextBoxWrapper(ReaderBridge& bridge, QWidget* textBox, int flags = 0);
cStandardComboBox* NewComboBoxWrapper(ReaderBridge& bridge, QComboBox* comboBox, int flags = 0);

// Hides the window that owns `form` (the top-level window of its parent), so only the form
// itself is left on screen and in the task switcher. Nothing for a form without an owner.
void HideOwnerWindow(QWidget* form);

// Ties an input control to the label in front of it: the label becomes its buddy (its
// mnemonic focuses the input) and the input gets the label's caption, without the
// mnemonic marks, as its accessible name. The label keeps no accessible name of its own,
// which would hide its text from screen readers.
void nameInputFromLabel(QLabel* label, QWidget* input);

}  // namespace speech
