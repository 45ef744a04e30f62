/*
 * Turns keyboard movement in a text control into speech and braille output. EditControl hides the
 * differences between line edits, editable combo boxes and the two document editors, reading the
 * position, selection and lines from the wrapped widget on each call. cStandardEditBox works in
 * two steps per key. KeyDown records the selection before the key acts and speaks what Delete or
 * Backspace will remove. KeyUp then sends the caret's line to braille and compares the new
 * selection with the recorded one to choose what to speak.
 */
#include "speech/edit/standard_edit_box.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "platform/keys.h"
#include "resources/string_table.h"
#include "speech/reader/reader.h"
#include "speech/text_routines.h"

namespace speech {

namespace {

// An editable combo box counts as its line edit; a drop-down list without one gives null, so every
// query treats it as no text control.
QLineEdit* lineEditOf(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    }
    return qobject_cast<QLineEdit*>(widget);
}

// The document and caret of a multi-line control; null document for anything else.
struct DocumentView {
    QTextDocument* document = nullptr;
    QTextCursor cursor;
    bool readOnly = false;
    bool wraps = false;  // long lines wrap at the box's width
};

DocumentView documentOf(QWidget* widget) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        return {plain->document(), plain->textCursor(), plain->isReadOnly(),
                plain->lineWrapMode() != QPlainTextEdit::NoWrap};
    }
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        return {rich->document(), rich->textCursor(), rich->isReadOnly(),
                rich->lineWrapMode() != QTextEdit::NoWrap};
    }
    return {};
}

// A document's paragraph and line separators read as line breaks.
QChar plainChar(QChar c) {
    return (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) ? QChar(u'\n') : c;
}

QString plainText(QString text) {
    for (QChar& c : text) {
        c = plainChar(c);
    }
    return text;
}

// Finds the '\n'-delimited line around the clamped position. For "ab\ncd", position 4 gives start
// 3 and "cd"; position 2, on the break itself, gives start 0 and "ab", because a break belongs to
// the line it ends.
EditControl::Line lineOfString(const QString& text, qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text.size());
    const qsizetype start = position == 0 ? 0 : text.lastIndexOf(u'\n', position - 1) + 1;
    qsizetype end = text.indexOf(u'\n', position);
    if (end < 0) {
        end = text.size();
    }
    return {start, text.mid(start, end - start)};
}

// The line on screen that holds `inBlock` (counted from the block's start), as the block's
// layout broke it. A soft-broken line keeps its trailing spaces, which the caret counts to this
// line; a forced line break ends the line but is not part of its text. None when the block
// has no layout yet.
std::optional<EditControl::Line> displayedLine(QTextDocument* document, const QTextBlock& block,
                                               qsizetype inBlock) {
    // Lays the block out if it is not yet. A box that was never shown has no width yet and
    // lays every paragraph out as one line; some layouts lay out nothing until painted.
    document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        return std::nullopt;
    }
    const QTextLine line = layout->lineForTextPosition(int(inBlock));
    if (!line.isValid()) {
        return std::nullopt;
    }
    QString text = plainText(block.text().mid(line.textStart(), line.textLength()));
    // A forced line break lies inside the line's text range, and plainText has turned it into
    // '\n', which is dropped here.
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    return EditControl::Line{line.textStart(), text};
}

// The character at `position`, both halves of a surrogate pair; empty past the end.
QString characterAt(const EditControl& control, qsizetype position) {
    const QChar c = control.charAt(position);
    if (c.isNull()) {
        return {};
    }
    // A high surrogate takes the next unit only when that unit is a low surrogate; an unpaired
    // half is returned alone.
    const QChar next = c.isHighSurrogate() ? control.charAt(position + 1) : QChar();
    return next.isLowSurrogate() ? QString(c) + next : QString(c);
}

// The character that ends at `position`, both halves of a surrogate pair.
QString characterBefore(const EditControl& control, qsizetype position) {
    // Steps back two units when the unit before `position` is a low surrogate preceded by a high
    // one; otherwise it returns the single unit before `position`. At position 0, charAt(-1) is
    // null and the result is empty.
    const QChar c = control.charAt(position - 1);
    const QChar previous = c.isLowSurrogate() ? control.charAt(position - 2) : QChar();
    return previous.isHighSurrogate() ? QString(previous) + c : characterAt(control, position - 1);
}

bool isVerticalMove(int code) {
    using namespace platform;
    return code == kKeyUp || code == kKeyDown || code == kKeyPageUp || code == kKeyPageDown;
}

bool isMovementOrDeletion(int code) {
    using namespace platform;
    // Codes from kKeyPageUp through kKeyDown in the order platform/keys.h gives them, plus Delete
    // and Backspace; only these reach speakMovement.
    return (code >= kKeyPageUp && code <= kKeyDown) || code == kKeyDelete || code == kKeyBack;
}

}  // namespace

bool EditControl::isText() const {
    return lineEditOf(widget_) != nullptr || documentOf(widget_).document != nullptr;
}

bool EditControl::multiLine() const {
    return documentOf(widget_).document != nullptr;
}

bool EditControl::locked() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->isReadOnly();
    }
    return documentOf(widget_).readOnly;
}

qsizetype EditControl::length() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->text().size();
    }
    const DocumentView view = documentOf(widget_);
    // characterCount includes the document's closing paragraph separator, so one is subtracted; an
    // empty document counts 1 and gives 0.
    return view.document ? std::max(0, view.document->characterCount() - 1) : 0;
}

QString EditControl::text() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->text();
    }
    const DocumentView view = documentOf(widget_);
    return view.document ? view.document->toPlainText() : QString();
}

QString EditControl::mid(qsizetype start, qsizetype count) const {
    const qsizetype total = length();
    start = std::clamp<qsizetype>(start, 0, total);
    count = std::clamp<qsizetype>(count, 0, total - start);
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->text().mid(start, count);
    }
    const DocumentView view = documentOf(widget_);
    if (!view.document || count == 0) {
        return {};
    }
    QTextCursor range(view.document);
    range.setPosition(int(start));
    range.setPosition(int(start + count), QTextCursor::KeepAnchor);
    // selectedText reports paragraph breaks as U+2029, which plainText turns into '\n' to match
    // what text() returns.
    return plainText(range.selectedText());
}

QChar EditControl::charAt(qsizetype position) const {
    // Checking against length() also covers a missing document, whose length is 0, so the document
    // branch below can index without a null test.
    if (position < 0 || position >= length()) {
        return {};
    }
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->text().at(position);
    }
    return plainChar(documentOf(widget_).document->characterAt(int(position)));
}

qsizetype EditControl::selStart() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    }
    const DocumentView view = documentOf(widget_);
    return view.document ? view.cursor.selectionStart() : 0;
}

qsizetype EditControl::selLength() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->hasSelectedText() ? line->selectionLength() : 0;
    }
    const DocumentView view = documentOf(widget_);
    return view.document ? view.cursor.selectionEnd() - view.cursor.selectionStart() : 0;
}

qsizetype EditControl::caret() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->cursorPosition();
    }
    const DocumentView view = documentOf(widget_);
    return view.document ? view.cursor.position() : 0;
}

QString EditControl::selectedText() const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return line->selectedText();
    }
    const DocumentView view = documentOf(widget_);
    return view.document ? plainText(view.cursor.selectedText()) : QString();
}

void EditControl::select(qsizetype start, qsizetype count) const {
    const qsizetype total = length();
    start = std::clamp<qsizetype>(start, 0, total);
    count = std::clamp<qsizetype>(count, 0, total - start);
    if (QLineEdit* line = lineEditOf(widget_)) {
        line->setSelection(int(start), int(count));
        return;
    }
    QTextDocument* document = documentOf(widget_).document;
    if (!document) {
        return;
    }
    QTextCursor cursor(document);
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + count), QTextCursor::KeepAnchor);
    // The cursor must be handed back to the widget; a QTextCursor built on the document alone
    // moves neither the widget's caret nor its selection.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_)) {
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget_)) {
        rich->setTextCursor(cursor);
        rich->ensureCursorVisible();
    }
}

EditControl::Line EditControl::lineAt(qsizetype position) const {
    if (QLineEdit* line = lineEditOf(widget_)) {
        return lineOfString(line->text(), position);
    }
    const DocumentView view = documentOf(widget_);
    if (!view.document) {
        return {};
    }
    position = std::clamp<qsizetype>(position, 0, length());
    const QTextBlock block = view.document->findBlock(int(position));
    if (!block.isValid()) {
        return {};
    }
    const qsizetype inBlock = position - block.position();
    std::optional<Line> line;
    if (view.wraps) {
        line = displayedLine(view.document, block, inBlock);
    }
    if (!line) {
        // A block is a paragraph; a rich text's forced line breaks split it further.
        line = lineOfString(plainText(block.text()), inBlock);
    }
    line->start += block.position();
    return *line;
}

// Compares the old (a, b) and new (c, d) start and length. With the same start, the far end moved:
// (5,2) to (5,4) gives (7,2). With the same end, the front moved: (5,3) to (3,5) gives (3,2). When
// the old start is the new end, or the old end is the new start, the selection flipped over its
// anchor and the whole covered range is reported: (5,3) to (2,3) gives (2,6). Anything else gives
// the empty span.
SelectionSpan SelectionChange(qsizetype a, qsizetype b, qsizetype c, qsizetype d) {
    if (a == c && b < d) {
        return {a + b, d - b};  // extended at the end
    }
    if (a == c && d < b) {
        return {c + d, b - d};  // shrunk at the end
    }
    if (a + b == c + d && b < d) {
        return {c, a - c};  // extended at the front
    }
    if (a + b == c + d && d < b) {
        return {a, c - a};  // shrunk at the front
    }
    if (a == c + d) {
        return {c, b + d};  // jumped over its anchor to the front
    }
    if (a + b == c) {
        return {a, b + d};  // jumped over its anchor to the back
    }
    return {};
}

void cStandardEditBox::produce(qint32 action, qint32 param, const QString& message) const {
    if (ProduceOutput) {
        ProduceOutput(action, param, message);
    }
}

void cStandardEditBox::KeyDown(int& KeyCode, int Shift) {
    using namespace platform;
    if (!control_.isText()) {
        return;
    }
    // Ctrl pressed alone passes through without recording the selection or speaking.
    if (KeyCode == kKeyControl && Shift == kCtrlMask) {
        return;
    }
    // A single-line box swallows Up and Down here; on release, KeyUp speaks the whole line
    // instead.
    if (!control_.multiLine() && (KeyCode == kKeyUp || KeyCode == kKeyDown)) {
        KeyCode = 0;
        return;
    }
    // Recorded before the key acts; KeyUp's selection comparison and the deletion echo both read
    // these values.
    PrevSelStart = control_.selStart();
    PrevSelLength = control_.selLength();
    if (!control_.locked()) {
        speakDeletion(KeyCode, Shift);
    }
}

void cStandardEditBox::speakDeletion(int keyCode, int shift) const {
    using namespace platform;
    const bool forward = keyCode == kKeyDelete;
    const bool backward = keyCode == kKeyBack && !(shift & kAltMask);
    if (!forward && !backward) {
        return;
    }
    // A selection is deleted as a whole, so it is spoken whole; otherwise the single character on
    // the deleting side of the caret is spoken. Delete at the end or Backspace at the start
    // removes nothing and returns before the deletion note.
    if (PrevSelLength > 0) {
        produce(kVoiceSpeak, kNoParam, control_.selectedText());
    } else if (forward && PrevSelStart < control_.length()) {
        produce(kVoiceSpeak, kOneCharacter, characterAt(control_, PrevSelStart));
    } else if (backward && PrevSelStart > 0) {
        produce(kVoiceSpeak, kOneCharacter, characterBefore(control_, PrevSelStart));
    } else {
        return;
    }
    produce(kVoiceSpeakNote, kNoParam, resources::LoadResString(resources::kDeleting));
}

void cStandardEditBox::KeyUp(int& KeyCode, int Shift) {
    using namespace platform;
    if (!control_.isText()) {
        return;  // the control is gone
    }
    // Braille is refreshed on every key release before any early return, including for Ctrl alone
    // and for keys that are not spoken.
    if (BrailleOutput) {
        qsizetype column = 0;
        const QString line = GetCurrentLine(column);
        BrailleOutput(qint16(column), line);
    }
    if (KeyCode == kKeyControl && Shift == kCtrlMask) {
        return;
    }
    // Letter codes are taken as kKeyA plus the distance from 'A', so this is Ctrl+C; it speaks the
    // copied selection after a fixed prefix.
    if (KeyCode == kKeyA + ('C' - 'A') && Shift == kCtrlMask) {
        produce(kVoiceSpeak, kNoParam, QStringLiteral("do schránky ") + control_.selectedText());
        return;
    }
    if (KeyCode == kKeyA + ('V' - 'A') && Shift == kCtrlMask) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        produce(kVoiceSpeak, kNoParam,
                QStringLiteral("ze schránky ") + (clipboard ? clipboard->text() : QString()));
        return;
    }
    if (isMovementOrDeletion(KeyCode)) {
        speakMovement(KeyCode, Shift);
    }
}

void cStandardEditBox::speakMovement(int& keyCode, int shift) const {
    using namespace platform;
    const bool multi = control_.multiLine();
    // The Up or Down swallowed in KeyDown is answered on release by speaking the caret's line.
    // Zeroing keyCode also makes the release count as swallowed.
    if (!multi && (keyCode == kKeyUp || keyCode == kKeyDown)) {
        produce(kVoiceSpeak, kNoParam, control_.lineAt(control_.caret()).text);
        keyCode = 0;
        return;
    }
    const qsizetype total = control_.length();
    const qsizetype start = control_.selStart();
    const qsizetype selected = control_.selLength();
    // The end cue plays for Right when the selection's start or end is at the text's end; the
    // start cue plays for Left only at position 0.
    if (keyCode == kKeyRight && (start == total || start + selected == total)) {
        produce(kVoiceCue, kCueEnd, QString());
    } else if (keyCode == kKeyLeft && start == 0) {
        produce(kVoiceCue, kCueStart, QString());
    }
    // With Shift held, only the stretch added to or removed from the selection is spoken. When
    // SelectionChange finds no simple shape, speech falls through to the plain movement echo
    // below.
    if (shift & kShiftMask) {
        const SelectionSpan change = SelectionChange(PrevSelStart, PrevSelLength, start, selected);
        if (change.length > 0) {
            produce(kVoiceSpeak, kNoParam, control_.mid(change.start, change.length));
            return;
        }
    }
    if (keyCode == kKeyLeft || keyCode == kKeyRight) {
        if (shift & kCtrlMask) {
            // Ctrl+Left or Ctrl+Right speaks what speech::WordAt gives as word 1 of the text from
            // the new selection start onward.
            produce(kVoiceSpeak, kNoParam, speech::WordAt(control_.mid(start, total - start), 1));
        } else {
            produce(kVoiceSpeak, kOneCharacter, characterAt(control_, start));
        }
    } else if (keyCode == kKeyHome || keyCode == kKeyEnd) {
        const QString line = control_.lineAt(control_.caret()).text;
        // Home speaks the first character of the caret's line and End its last, taking the line as
        // lineAt reports it (the displayed line when the box wraps); an empty line speaks an empty
        // string.
        produce(kVoiceSpeak, kOneCharacter, keyCode == kKeyHome ? line.left(1) : line.right(1));
    } else if (multi && isVerticalMove(keyCode)) {
        // When the vertical key left the selection start where KeyDown recorded it, the start cue
        // plays before the line is read.
        if (start == PrevSelStart) {
            produce(kVoiceCue, kCueStart, QString());
        }
        const QString line = control_.lineAt(control_.caret()).text;
        produce(kVoiceSpeak, kNoParam,
                line.isEmpty() ? resources::LoadResString(resources::kEmptyLine) : line);
    }
}

QString cStandardEditBox::GetCurrentLine(qsizetype& column) const {
    column = 0;
    if (!control_.isText()) {
        return {};
    }
    const qsizetype caret = control_.caret();
    const EditControl::Line line = control_.lineAt(caret);
    qsizetype position = caret;
    // Deliberate: in a text over 32767 characters the column comes from the low 15 bits of
    // the caret position, as the original platform's edit control reported it there, so the
    // braille display shows what the screen reader showed. The line itself is still right.
    if (control_.length() > 32767) {
        position = caret & 0x7FFF;
    }
    // Example: a caret at 40000 in a 50000-character text masks to 7232; if the caret's line
    // starts after that, an empty line comes back and the column stays 0.
    if (position < line.start) {
        return {};
    }
    column = position - line.start;
    return line.text;
}

}  // namespace speech
