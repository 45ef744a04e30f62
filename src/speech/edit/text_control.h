#pragma once

#include <QString>

class QWidget;

// Reading and selecting text in the program's edit controls (QLineEdit, QPlainTextEdit,
// QTextEdit, and an editable QComboBox's line edit). Positions are UTF-16 code units.
// Every routine gives an empty text (or does nothing) for another kind of widget or null.
namespace speech {

// The control's whole text without its first `readBase` characters, where `readBase`
// becomes the start of the current selection.
QString TextFromCaret(QWidget* edit, qsizetype& readBase);

// Selects `length` characters from readBase + position and scrolls the caret into view.
void HighlightWord(QWidget* edit, qsizetype readBase, qsizetype position, qsizetype length);

QString WindowText(QWidget* edit);

// The text from the caret through the first word and the whitespace after it (space,
// CR, LF, tab), cut to its first 20 characters.
QString WordAtCaret(QWidget* edit);

// The window's title (a label's text), upper-cased when asked; empty for a label that
// shows a picture.
QString CaptionOf(QWidget* window, bool upperCase);

// The line that holds the caret, as the box shows it (the wrapped line in a box that wraps),
// with the caret's column in it; empty when the caret lies before the line start or the text
// cannot be read.
QString CurrentEditLine(QWidget* edit, qsizetype& column);

}  // namespace speech
