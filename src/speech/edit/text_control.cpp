/*
 * Free functions that read or select text in an edit widget through an EditControl view built
 * afresh on each call, plus a caption reader that checks QLabel, QAbstractButton or the window
 * title directly. Offsets are shared between calls, so the readBase that TextFromCaret returns
 * plus a word's offset in its text is what HighlightWord takes.
 */
#include "speech/edit/text_control.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>

#include "speech/edit/standard_edit_box.h"
#include "speech/text_routines.h"

namespace speech {

namespace {

// Cap on the word WordAtCaret returns; the read at the caret takes one character more (21) before
// the result is cut to 20.
constexpr qsizetype kWordAtCaretLimit = 20;

}  // namespace

QString TextFromCaret(QWidget* edit, qsizetype& readBase) {
    const EditControl control(edit);
    readBase = control.selStart();
    return control.mid(readBase, control.length() - readBase);
}

void HighlightWord(QWidget* edit, qsizetype readBase, qsizetype position, qsizetype length) {
    const EditControl control(edit);
    // Any negative input selects nothing; for example readBase 5, position 3 and length 4 select
    // offsets 8 through 11.
    if (readBase < 0 || position < 0 || length < 0) {
        return;
    }
    control.select(readBase + position, length);
}

QString WindowText(QWidget* edit) {
    return EditControl(edit).text();
}

QString WordAtCaret(QWidget* edit) {
    const EditControl control(edit);
    const qsizetype start = control.selStart();
    // Only the start of the rest of the text is looked at: a word is cut at 20 characters.
    const QString rest = control.mid(start, kWordAtCaretLimit + 1);
    return speech::ExtractWord(rest, 1, QStringLiteral(" \r\n\t")).left(kWordAtCaretLimit);
}

QString CaptionOf(QWidget* window, bool upperCase) {
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(window)) {
        // A label that shows a pixmap, picture or movie yields an empty caption even when it also
        // holds text.
        const bool picture =
            !label->pixmap().isNull() || !label->picture().isNull() || label->movie() != nullptr;
        caption = picture ? QString() : label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(window)) {
        caption = button->text();
    } else if (window) {
        caption = window->windowTitle();
    }
    return upperCase ? caption.toUpper() : caption;
}

QString CurrentEditLine(QWidget* edit, qsizetype& column) {
    // Set before any early return, so each empty result leaves column at 0.
    column = 0;
    const EditControl control(edit);
    if (!control.isText()) {
        return {};
    }
    const qsizetype caret = control.caret();
    const EditControl::Line line = control.lineAt(caret);
    // A caret before its line's start would give a negative column, so this case returns empty
    // instead.
    if (caret < line.start) {
        return {};
    }
    column = caret - line.start;
    return line.text;
}

}  // namespace speech
