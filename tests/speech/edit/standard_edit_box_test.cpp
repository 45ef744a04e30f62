/*
 * Tests the standard edit-box speech engine through wrapped QLineEdit, QPlainTextEdit and
 * QTextEdit controls. It checks what each caret move, selection change, deletion and clipboard key
 * speaks, what braille receives, and how wrapped and very long lines are handled. SelectionChange
 * is checked on its own as the rule that finds the text a selection step added or removed. The
 * fixture's press clears the recording, clicks a key and returns only the Voice calls, so braille
 * is read from reader->calls directly where it matters.
 */
#include "speech/edit/standard_edit_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "speech/edit/edit_wrappers.h"
#include "speech/edit/standard_text_box.h"
#include "speech/edit/text_control.h"
#include "spoken_edit_fixture.h"

namespace {

using speech::SelectionSpan;

TEST(SelectionChange, EachShapeOfChangeGivesTheTextThatChanged) {
    struct Case {
        qsizetype a, b, c, d;
        SelectionSpan expected;
    };
    // The arguments are the old start and length, then the new start and length, and the result is
    // the start and length of the text between the two selections. For example, 2,3 to 2,5 grows
    // 2..5 into 2..7 and gives start 5, length 2. Likewise 5,2 to 3,2 moves 5..7 to 3..5 across
    // the anchor and gives their whole span, 3..7. Selections that share no end give 0,0.
    const Case cases[] = {
        {0, 0, 0, 1, {0, 1}},   // first Shift+Right
        {2, 3, 2, 5, {5, 2}},   // extended at the end
        {2, 5, 2, 3, {5, 2}},   // shrunk at the end
        {5, 0, 4, 1, {4, 1}},   // first Shift+Left: extended at the front
        {4, 3, 1, 6, {1, 3}},   // extended at the front
        {1, 6, 4, 3, {1, 3}},   // shrunk at the front
        {5, 2, 3, 2, {3, 4}},   // jumped over its anchor to the front
        {3, 2, 5, 2, {3, 4}},   // jumped over its anchor to the back
        {3, 2, 3, 2, {0, 0}},   // unchanged
        {0, 0, 7, 0, {0, 0}},   // a plain caret move
        {1, 2, 10, 4, {0, 0}},  // unrelated selections
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speech::SelectionChange(c.a, c.b, c.c, c.d), c.expected)
            << c.a << "," << c.b << " -> " << c.c << "," << c.d;
    }
}

class StandardEditBoxTest : public SpokenEditTest {
  protected:
    QLineEdit* lineEdit(const QString& text, qsizetype caret) {
        auto* edit = new QLineEdit(text, &window);
        speech::NewTextBoxWrapper(bridge, edit, speech::cStandardTextBox::kKeepCaretOnFocus);
        show(edit);
        edit->setCursorPosition(int(caret));
        return edit;
    }
    QPlainTextEdit* plainEdit(const QString& text, qsizetype caret) {
        auto* edit = new QPlainTextEdit(text, &window);
        speech::NewTextBoxWrapper(bridge, edit, speech::cStandardTextBox::kKeepCaretOnFocus);
        show(edit);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(int(caret));
        edit->setTextCursor(cursor);
        return edit;
    }
};

TEST_F(StandardEditBoxTest, ShiftArrowsSpeakTheLettersAddedAndRemoved) {
    QLineEdit* edit = lineEdit(QStringLiteral("a čaj!"), 2);
    // Caret 2 sits before č. Each Shift+Right speaks the letter just added and each Shift+Left the
    // letter just removed, leaving only č selected.
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier), QStringList{voice(2, 0, "č")});
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier), QStringList{voice(2, 0, "a")});
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier), QStringList{voice(2, 0, "j")});
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ShiftModifier), QStringList{voice(2, 0, "j")});
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ShiftModifier), QStringList{voice(2, 0, "a")});
    EXPECT_EQ(edit->selectedText(), QStringLiteral("č"));
}

TEST_F(StandardEditBoxTest, SelectionTouchingAnEndStillGivesTheBoundaryCue) {
    // The cue looks at the selection's start and end, not at where the caret went.
    QLineEdit* edit = lineEdit(QStringLiteral("ab"), 0);
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier), QStringList{voice(2, 0, "a")});
    // The selection 0..2 now reaches the end of the text, so the 5,8 cue comes before the added b.
    // Shrinking to 0..1 keeps the start at 0, so the 5,7 cue comes with the removed b.
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier),
              (QStringList{voice(5, 8, ""), voice(2, 0, "b")}));
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ShiftModifier),
              (QStringList{voice(5, 7, ""), voice(2, 0, "b")}));
}

TEST_F(StandardEditBoxTest, ShiftLeftSelectsTowardsTheFront) {
    QLineEdit* edit = lineEdit(QStringLiteral("dům je"), 3);
    // From caret 3 the selection grows leftward over m, then over ů, and Shift+Right then removes
    // ů and speaks it.
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ShiftModifier), QStringList{voice(2, 0, "m")});
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ShiftModifier), QStringList{voice(2, 0, "ů")});
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ShiftModifier), QStringList{voice(2, 0, "ů")});
}

TEST_F(StandardEditBoxTest, ShiftDownSpeaksTheLineBreakItSelected) {
    QPlainTextEdit* edit = plainEdit(QStringLiteral("ab\ncd"), 0);
    // The selected line break is spoken as \n, not as the U+2029 that selectedText would give.
    EXPECT_EQ(press(edit, Qt::Key_Down, Qt::ShiftModifier), QStringList{voice(2, 0, "ab\n")});
}

TEST_F(StandardEditBoxTest, DeletionSpeaksWhatGoesThenTheNote) {
    QLineEdit* edit = lineEdit(QStringLiteral("abcdef"), 0);
    edit->setSelection(1, 3);
    // A selection is spoken whole with 0 as the second value, while the single characters below
    // use 255.
    EXPECT_EQ(press(edit, Qt::Key_Delete), (QStringList{voice(2, 0, "bcd"), deleting()}));
    EXPECT_EQ(edit->text(), QStringLiteral("aef"));

    edit->setCursorPosition(1);
    EXPECT_EQ(press(edit, Qt::Key_Delete), (QStringList{voice(2, 255, "e"), deleting()}));
    EXPECT_EQ(press(edit, Qt::Key_Backspace), (QStringList{voice(2, 255, "a"), deleting()}));
    EXPECT_EQ(edit->text(), QStringLiteral("f"));
    // With nothing to remove, neither a character nor the note is spoken.
    EXPECT_EQ(press(edit, Qt::Key_Backspace), QStringList{});  // caret at the start
    edit->setCursorPosition(1);
    EXPECT_EQ(press(edit, Qt::Key_Delete), QStringList{});  // at the end
}

TEST_F(StandardEditBoxTest, ACharacterOutsideTheBasicPlaneIsSpokenWhole) {
    const QString smile = QStringLiteral("\U0001F600");
    QLineEdit* edit = lineEdit(QStringLiteral("a") + smile + QStringLiteral("b"), 0);
    // The emoji takes two UTF-16 units, positions 1 and 2. Right from 0 speaks it whole, and
    // Backspace from 3 removes both units and speaks them.
    EXPECT_EQ(press(edit, Qt::Key_Right), QStringList{voice(2, 255, smile)});
    edit->setCursorPosition(3);
    EXPECT_EQ(press(edit, Qt::Key_Backspace), (QStringList{voice(2, 255, smile), deleting()}));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

TEST_F(StandardEditBoxTest, ALockedControlAnnouncesNoDeletion) {
    QLineEdit* edit = lineEdit(QStringLiteral("abc"), 1);
    edit->setReadOnly(true);
    // In a read-only box the key removes nothing, so nothing is spoken, whether there is a caret
    // or a selection.
    EXPECT_EQ(press(edit, Qt::Key_Delete), QStringList{});
    edit->setSelection(0, 2);
    EXPECT_EQ(press(edit, Qt::Key_Backspace), QStringList{});
}

TEST_F(StandardEditBoxTest, AltBackspaceIsNotADeletion) {
    QLineEdit* edit = lineEdit(QStringLiteral("abc"), 2);
    EXPECT_EQ(press(edit, Qt::Key_Backspace, Qt::AltModifier), QStringList{});
}

TEST_F(StandardEditBoxTest, BrailleGetsTheCaretLineAndColumnAfterEveryKey) {
    QPlainTextEdit* edit = plainEdit(QStringLiteral("první\ndruhý řádek\ntřetí"), 9);
    press(edit, Qt::Key_Right);
    EXPECT_EQ(reader->calls,
              (QStringList{"BrailleText|4|druhý řádek", voice(2, 255, QStringLiteral("ý"))}));
    reader->calls.clear();
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("ř"), {});
    // Typing ř at column 4 shows the new text with the caret at column 5.
    EXPECT_EQ(calls("BrailleText|"), QStringList{"BrailleText|5|druhřý řádek"});
}

TEST_F(StandardEditBoxTest, CtrlAloneSpeaksNothingButBrailleFollows) {
    QLineEdit* edit = lineEdit(QStringLiteral("abc"), 1);
    press(edit, Qt::Key_Control);
    // A modifier alone still refreshes braille, here at column 1.
    EXPECT_EQ(reader->calls, QStringList{"BrailleText|1|abc"});
}

TEST_F(StandardEditBoxTest, SingleLineUpAndDownStayPutAndSpeakTheText) {
    QLineEdit* edit = lineEdit(QStringLiteral("ahoj světe"), 3);
    EXPECT_EQ(press(edit, Qt::Key_Up), QStringList{voice(2, 0, "ahoj světe")});
    EXPECT_EQ(press(edit, Qt::Key_Down), QStringList{voice(2, 0, "ahoj světe")});
    // In a single-line box Up and Down speak the whole text without moving the caret.
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(StandardEditBoxTest, LinesInAMultiLineControl) {
    QPlainTextEdit* edit = plainEdit(QStringLiteral("jedna\n\ntři"), 2);
    // Up on the first line gives the 5,7 cue before the line, and Down onto the blank middle line
    // speaks the empty-line resource text.
    EXPECT_EQ(press(edit, Qt::Key_Up), (QStringList{voice(5, 7, ""), voice(2, 0, "jedna")}));
    EXPECT_EQ(press(edit, Qt::Key_Down),
              QStringList{voice(2, 0, resources::LoadResString(resources::kEmptyLine))});
    EXPECT_EQ(press(edit, Qt::Key_PageDown), QStringList{voice(2, 0, "tři")});
    EXPECT_EQ(press(edit, Qt::Key_Home), QStringList{voice(2, 255, "t")});
    // End speaks the last character of the line, i.
    EXPECT_EQ(press(edit, Qt::Key_End), QStringList{voice(2, 255, "i")});
}

// Speech and braille follow the lines as wrapped on screen. A soft-broken line keeps its
// trailing space, and End leaves the caret on that space.
TEST_F(StandardEditBoxTest, AWrappedParagraphIsReadByDisplayedLine) {
    QPlainTextEdit* edit = wrappingEdit(&window);
    speech::NewTextBoxWrapper(bridge, edit, speech::cStandardTextBox::kKeepCaretOnFocus);
    show(edit);
    // Guards the premise, since without four displayed lines the expectations below mean nothing.
    ASSERT_EQ(edit->document()->firstBlock().layout()->lineCount(), 4) << "the box must wrap";

    const QString second = QStringLiteral("řádek3 řádek4 ");
    const auto step = [&](Qt::Key key) {
        press(edit, key);
        return reader->calls;
    };
    EXPECT_EQ(step(Qt::Key_Down), (QStringList{"BrailleText|0|" + second, voice(2, 0, second)}));
    // The second displayed line is 14 units long with its soft-break space, and End stops on that
    // space at column 13 instead of moving to the next line.
    EXPECT_EQ(step(Qt::Key_End), (QStringList{"BrailleText|13|" + second, voice(2, 255, " ")}));
    EXPECT_EQ(step(Qt::Key_Home), (QStringList{"BrailleText|0|" + second, voice(2, 255, "ř")}));
    EXPECT_EQ(step(Qt::Key_Up),
              (QStringList{"BrailleText|0|řádek1 řádek2 ", voice(2, 0, "řádek1 řádek2 ")}));
    press(edit, Qt::Key_Down);
    press(edit, Qt::Key_Down);
    press(edit, Qt::Key_Down);
    EXPECT_EQ(step(Qt::Key_End), (QStringList{"BrailleText|13|řádek7 řádek8", voice(2, 255, "8")}));
    // On the last line, column 13 is the end of the text, řádek7 řádek8 being 13 units. Down from
    // there leaves braille as it was and adds the 5,7 cue.
    EXPECT_EQ(step(Qt::Key_Down), (QStringList{"BrailleText|13|řádek7 řádek8", voice(5, 7, ""),
                                               voice(2, 0, "řádek7 řádek8")}));
}

// A box that does not wrap, and a single-line one, read the whole line however narrow.
TEST_F(StandardEditBoxTest, NonWrappingBoxesKeepLogicalLines) {
    auto* noWrap = wrappingEdit(&window, kWrappedParagraph + QStringLiteral("\nkonec"));
    noWrap->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* single = new QLineEdit(kWrappedParagraph, &window);
    single->setFixedWidth(noWrap->width());
    for (QWidget* edit : {static_cast<QWidget*>(noWrap), static_cast<QWidget*>(single)}) {
        SCOPED_TRACE(edit->metaObject()->className());
        speech::NewTextBoxWrapper(bridge, edit, speech::cStandardTextBox::kKeepCaretOnFocus);
        show(edit);
        // The caret is put at 20 inside the paragraph. End then reaches column 55, the paragraph's
        // length (eight six-letter words plus seven spaces), not the end of a screen-width piece.
        speech::EditControl(edit).select(20, 0);
        press(edit, Qt::Key_End);
        EXPECT_EQ(reader->calls,
                  (QStringList{"BrailleText|55|" + kWrappedParagraph, voice(2, 255, "8")}));
        EXPECT_EQ(press(edit, Qt::Key_Home), QStringList{voice(2, 255, "ř")});
        qsizetype column = -1;
        // CurrentEditLine reports the whole logical line and the column left by Home.
        EXPECT_EQ(speech::CurrentEditLine(edit, column), kWrappedParagraph);
        EXPECT_EQ(column, 0);
    }
}

TEST_F(StandardEditBoxTest, DownInAnEmptyMultiLineBox) {
    QPlainTextEdit* edit = plainEdit(QString(), 0);
    // An empty box still gives the 5,7 cue and then the empty-line text.
    EXPECT_EQ(press(edit, Qt::Key_Down),
              (QStringList{voice(5, 7, ""),
                           voice(2, 0, resources::LoadResString(resources::kEmptyLine))}));
}

TEST_F(StandardEditBoxTest, ArrowsAtTheEndsGiveTheBoundaryCue) {
    QLineEdit* edit = lineEdit(QStringLiteral("ab"), 2);
    // At the end Right gives the 5,8 cue and an empty text. Left speaks the character after the
    // caret, and arriving at or staying on position 0 adds the 5,7 cue.
    EXPECT_EQ(press(edit, Qt::Key_Right), (QStringList{voice(5, 8, ""), voice(2, 255, "")}));
    EXPECT_EQ(press(edit, Qt::Key_Left), QStringList{voice(2, 255, "b")});
    EXPECT_EQ(press(edit, Qt::Key_Left), (QStringList{voice(5, 7, ""), voice(2, 255, "a")}));
    EXPECT_EQ(press(edit, Qt::Key_Left), (QStringList{voice(5, 7, ""), voice(2, 255, "a")}));
}

TEST_F(StandardEditBoxTest, CtrlArrowsSpeakTheWordWithItsSeparators) {
    QLineEdit* edit = lineEdit(QStringLiteral("dobrý den  světe"), 0);
    // From 0 the caret jumps to den, and the word is spoken with the two spaces that follow it.
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ControlModifier), QStringList{voice(2, 0, "den  ")});
    EXPECT_EQ(press(edit, Qt::Key_Right, Qt::ControlModifier), QStringList{voice(2, 0, "světe")});
    EXPECT_EQ(press(edit, Qt::Key_Left, Qt::ControlModifier), QStringList{voice(2, 0, "den  ")});
}

TEST_F(StandardEditBoxTest, ClipboardKeysSayWhatWentWhere) {
    QLineEdit* edit = lineEdit(QStringLiteral("kočka"), 0);
    edit->setSelection(0, 3);
    // Copy speaks a clipboard phrase and then the copied text. Paste speaks another phrase and the
    // pasted text, and inserts it at the caret.
    EXPECT_EQ(press(edit, Qt::Key_C, Qt::ControlModifier),
              QStringList{voice(2, 0, "do schránky koč")});
    QGuiApplication::clipboard()->setText(QStringLiteral("pes"));
    edit->setCursorPosition(5);
    EXPECT_EQ(press(edit, Qt::Key_V, Qt::ControlModifier),
              QStringList{voice(2, 0, "ze schránky pes")});
    EXPECT_EQ(edit->text(), QStringLiteral("kočkapes"));
}

TEST_F(StandardEditBoxTest, RichTextEditSpeaksLikeAPlainOne) {
    auto* edit = new QTextEdit(&window);
    edit->setPlainText(QStringLiteral("ab\ncd"));
    speech::NewTextBoxWrapper(bridge, edit, speech::cStandardTextBox::kKeepCaretOnFocus);
    show(edit);
    EXPECT_EQ(press(edit, Qt::Key_Down), QStringList{voice(2, 0, "cd")});
    // Left from the start of cd lands on the paragraph break, which is spoken as \n.
    EXPECT_EQ(press(edit, Qt::Key_Left), QStringList{voice(2, 255, "\n")});
}

// The braille column of a long text keeps the original platform's 15-bit caret.
TEST(StandardEditBox, ColumnInALongTextComesFromTheCaretsLow15Bits) {
    QPlainTextEdit edit(QString(40000, u'x'));
    speech::cStandardEditBox engine;
    engine.Intialize(&edit);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(33000);
    edit.setTextCursor(cursor);
    qsizetype column = -1;
    EXPECT_EQ(engine.GetCurrentLine(column).size(), 40000);
    // 33000 & 0x7FFF is 232, and the full 40000-unit line is still returned.
    EXPECT_EQ(column, 33000 & 0x7FFF);

    // A line that starts past the truncated caret cannot be shown: empty line.
    edit.setPlainText(QString(33000, u'a') + u'\n' + QStringLiteral("konec"));
    cursor = edit.textCursor();
    cursor.setPosition(33003);
    edit.setTextCursor(cursor);
    // The second line starts at 33001 and the caret is at 33003. But 33003 & 0x7FFF is 235, which
    // lies before that start, so the line comes back empty with column 0.
    EXPECT_EQ(engine.GetCurrentLine(column), QString());
    EXPECT_EQ(column, 0);
}

TEST(StandardEditBox, WithoutAControlEverythingIsQuiet) {
    speech::cStandardEditBox engine;
    QStringList spoken;
    engine.ProduceOutput = [&](qint32 a, qint32 p, const QString& m) {
        spoken << QStringLiteral("%1|%2|%3").arg(a).arg(p).arg(m);
    };
    auto edit = std::make_unique<QLineEdit>(QStringLiteral("abc"));
    engine.Intialize(edit.get());
    // Deleting the control first must leave the engine silent, and ProduceOutput collects every
    // call so any speech would show.
    edit.reset();  // the control is gone before the engine
    int key = 46;
    engine.KeyDown(key, 0);
    key = 39;
    engine.KeyUp(key, 0);
    qsizetype column = 5;
    // Without a control the column is reset to 0 even though it was 5 before the call.
    EXPECT_EQ(engine.GetCurrentLine(column), QString());
    EXPECT_EQ(column, 0);
    EXPECT_EQ(spoken, QStringList{});
}

}  // namespace
