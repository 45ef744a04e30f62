/*
 * Checks, against real Qt widgets, how the speech edit helpers find the caret's displayed line and
 * column, the text from the selection, the word at the caret and a widget's caption, and how they
 * select a span of text. Each test sets the caret through speech::EditControl or the widget's own
 * API and then compares the helper's result and out-parameter. Multi-line boxes wrap only once
 * shown and laid out, so the first test shows its window before asking. Widgets without editable
 * text, and null, give an empty string with the out-parameter reset to 0.
 */
#include "speech/edit/text_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "speech/edit/standard_edit_box.h"
#include "spoken_edit_fixture.h"
#include "support/qt_printers.h"

namespace {

// Sets the anchor first and then moves the position with KeepAnchor, so the selection runs from
// anchor to position; with the default anchor the cursor collapses at position.
void placeCaret(QPlainTextEdit& edit, int position, int anchor = -1) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

TEST(CurrentEditLine, TheCaretsDisplayedLineAndColumn) {
    QWidget window;
    const QString text = kWrappedParagraph + QStringLiteral("\n\nkonec");
    QWidget* plain = wrappingEdit<QPlainTextEdit>(&window, text);
    QWidget* rich = wrappingEdit<QTextEdit>(&window, text);
    // Showing the window and processing events gives both boxes a width, so their paragraph wraps
    // into displayed lines.
    window.show();
    QApplication::processEvents();
    struct Case {
        int caret;
        const char* line;
        qsizetype column;
    };
    // Offsets follow the text: the paragraph ends at 55, 56 is the empty line between the two
    // newlines, and "konec" starts at 57.
    const Case cases[] = {
        {0, "řádek1 řádek2 ", 0},  {13, "řádek1 řádek2 ", 13},  // on the trailing space
        {14, "řádek3 řádek4 ", 0},                              // where the line wraps
        {20, "řádek3 řádek4 ", 6}, {55, "řádek7 řádek8", 13},  {56, "", 0},
        {57, "konec", 0},          {62, "konec", 5},
    };
    for (QWidget* edit : {plain, rich}) {
        for (const Case& c : cases) {
            speech::EditControl(edit).select(c.caret, 0);
            // Seeded with -1 so a column the helper never writes would fail the check.
            qsizetype column = -1;
            EXPECT_EQ(speech::CurrentEditLine(edit, column), QString::fromUtf8(c.line))
                << edit->metaObject()->className() << " " << c.caret;
            EXPECT_EQ(column, c.column) << edit->metaObject()->className() << " " << c.caret;
        }
    }
}

// A box that was never shown has no width to wrap at: its lines are the logical ones.
TEST(CurrentEditLine, ABoxNotLaidOutYetGivesLogicalLines) {
    // The first paragraph ends at 55, so after the single newline "konec" starts at 56 and caret
    // 58 is column 2 of it.
    QPlainTextEdit plain(kWrappedParagraph + QStringLiteral("\nkonec"));
    plain.resize(20, 100);
    QTextEdit rich;
    rich.setPlainText(plain.toPlainText());
    rich.resize(20, 100);
    for (QWidget* edit : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&rich)}) {
        SCOPED_TRACE(edit->metaObject()->className());
        speech::EditControl(edit).select(20, 0);
        qsizetype column = -1;
        EXPECT_EQ(speech::CurrentEditLine(edit, column), kWrappedParagraph);
        EXPECT_EQ(column, 20);
        speech::EditControl(edit).select(58, 0);
        EXPECT_EQ(speech::CurrentEditLine(edit, column), QStringLiteral("konec"));
        EXPECT_EQ(column, 2);
    }
}

TEST(CurrentEditLine, SingleLineControlsAndOtherWidgets) {
    QLineEdit line(QStringLiteral("ahoj"));
    line.setCursorPosition(2);
    qsizetype column = -1;
    EXPECT_EQ(speech::CurrentEditLine(&line, column), QStringLiteral("ahoj"));
    EXPECT_EQ(column, 2);

    QComboBox dropDown;
    dropDown.addItem(QStringLiteral("položka"));
    QLabel label(QStringLiteral("popis"));
    for (QWidget* other : {static_cast<QWidget*>(&dropDown), static_cast<QWidget*>(&label),
                           static_cast<QWidget*>(nullptr)}) {
        // Seeded with 7 to show the helper resets the column to 0 instead of leaving it.
        column = 7;
        EXPECT_EQ(speech::CurrentEditLine(other, column), QString());
        EXPECT_EQ(column, 0);
    }
}

TEST(TextControl, TextFromCaretStartsAtTheSelection) {
    QPlainTextEdit edit(QStringLiteral("první\ndruhý"));
    placeCaret(edit, 3, 8);  // selected backwards: the selection starts at 3
    qsizetype base = -1;
    EXPECT_EQ(speech::TextFromCaret(&edit, base), QStringLiteral("ní\ndruhý"));
    EXPECT_EQ(base, 3);
    // The whole text comes back whatever is selected.
    EXPECT_EQ(speech::WindowText(&edit), QStringLiteral("první\ndruhý"));

    base = -1;
    EXPECT_EQ(speech::TextFromCaret(nullptr, base), QString());
    EXPECT_EQ(base, 0);
}

TEST(TextControl, HighlightWordSelectsWithinTheText) {
    QLineEdit edit(QStringLiteral("jeden dva tři"));
    // The arguments add a base and an offset, so (6, 0, 3) selects positions 6 to 8 and (10, 1,
    // 1000) starts at 11 and stops at the text's end.
    speech::HighlightWord(&edit, 6, 0, 3);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("dva"));
    speech::HighlightWord(&edit, 10, 1, 1000);  // clamped to the end
    EXPECT_EQ(edit.selectedText(), QStringLiteral("ři"));
    speech::HighlightWord(&edit, -5, 0, 2);  // refused
    EXPECT_EQ(edit.selectedText(), QStringLiteral("ři"));

    QTextEdit rich;
    rich.setPlainText(QStringLiteral("ab\ncd"));
    speech::HighlightWord(&rich, 2, 0, 3);
    // QTextCursor reports the block break as U+2029, so a three-character span from 2 crosses it
    // into "cd".
    EXPECT_EQ(rich.textCursor().selectedText(), QStringLiteral("\u2029cd"));
    speech::HighlightWord(nullptr, 0, 0, 1);
}

TEST(TextControl, WordAtCaretIsCutAtTwentyCharacters) {
    QLineEdit edit(QStringLiteral("slovo \t dalších slov a nejnejdelšíslovovůbec konec"));
    edit.setCursorPosition(0);
    // At 0 the word comes back with the whitespace run after it; at 23 the long word is cut to its
    // first 20 characters; at the end there is no word.
    EXPECT_EQ(speech::WordAtCaret(&edit), QStringLiteral("slovo \t "));
    edit.setCursorPosition(23);
    EXPECT_EQ(speech::WordAtCaret(&edit), QStringLiteral("nejnejdelšíslovovůbe"));
    edit.setCursorPosition(int(edit.text().size()));
    EXPECT_EQ(speech::WordAtCaret(&edit), QString());
}

// Labels give their text, buttons keep the mnemonic ampersand, other widgets give the window
// title; true upper-cases the result, and a label showing a pixmap has no caption.
TEST(TextControl, CaptionOfLabelsButtonsAndWindows) {
    QLabel label(QStringLiteral("Jméno"));
    EXPECT_EQ(speech::CaptionOf(&label, false), QStringLiteral("Jméno"));
    EXPECT_EQ(speech::CaptionOf(&label, true), QStringLiteral("JMÉNO"));
    QPixmap picture(4, 4);
    picture.fill(Qt::black);
    label.setPixmap(picture);
    EXPECT_EQ(speech::CaptionOf(&label, false), QString());

    QPushButton button(QStringLiteral("&Odeslat"));
    EXPECT_EQ(speech::CaptionOf(&button, false), QStringLiteral("&Odeslat"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zprávy"));
    EXPECT_EQ(speech::CaptionOf(&window, true), QStringLiteral("ZPRÁVY"));
    EXPECT_EQ(speech::CaptionOf(nullptr, true), QString());
}

}  // namespace
