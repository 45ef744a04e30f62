#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The spoken edit box: what the user hears and feels on the braille display while moving
// through a text control with the keyboard. Independent of the control type.
namespace speech {

// Uniform access to the program's text controls: QLineEdit, QPlainTextEdit, QTextEdit, and
// an editable QComboBox (through its line edit, looked up on every call, so a combo box
// that turns editable later works too). Positions are UTF-16 code units; a line break
// reads as '\n'. With no control or another kind of widget every query gives 0 or empty.
class EditControl {
  public:
    explicit EditControl(QWidget* widget = nullptr) : widget_(widget) {}

    QWidget* widget() const { return widget_; }
    bool isText() const;
    bool multiLine() const;
    bool locked() const;  // read-only

    qsizetype length() const;
    QString text() const;
    // `length` characters from `start`, clamped to the text.
    QString mid(qsizetype start, qsizetype length) const;
    // The character at `position`; a null QChar past the end.
    QChar charAt(qsizetype position) const;

    qsizetype selStart() const;
    qsizetype selLength() const;
    qsizetype caret() const;
    QString selectedText() const;
    // Selects `length` characters from `start` (clamped), caret at the end, in view.
    void select(qsizetype start, qsizetype length) const;

    struct Line {
        qsizetype start = 0;
        QString text;
    };
    // The line holding `position` as the box shows it: in a box that wraps, the displayed line
    // (a soft-broken one with its trailing spaces); otherwise the logical line between line
    // breaks, as also in a wrapping box that has not been laid out yet.
    Line lineAt(qsizetype position) const;

  private:
    QPointer<QWidget> widget_;
};

// One selection as start and length; length 0 is "nothing".
struct SelectionSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const SelectionSpan&) const = default;
};

// The part of the text that a selection change from (oldStart, oldLength) to (newStart,
// newLength) added or removed; empty when the change is none of the simple shapes.
SelectionSpan SelectionChange(qsizetype oldStart, qsizetype oldLength, qsizetype newStart,
                              qsizetype newLength);

class cStandardEditBox {
  public:
    // (action, param, text) for the screen reader (speech/reader/reader.h): kVoiceSpeak with
    // kOneCharacter or kNoParam, kVoiceSpeakNote for the deletion note "Mažu", kVoiceCue
    // with kCueEnd or kCueStart.
    std::function<void(qint32 Action, qint32 Param, const QString& message)> ProduceOutput;
    // (column, line) for the braille display after every key.
    std::function<void(qint16 column, const QString& line)> BrailleOutput;

    qsizetype PrevSelStart = 0;
    qsizetype PrevSelLength = 0;

    void Intialize(QWidget* EditBox) { control_ = EditControl(EditBox); }
    const EditControl& control() const { return control_; }

    // Before the key acts. Setting KeyCode to 0 swallows the key.
    void KeyDown(int& KeyCode, int Shift);
    // After the key acted.
    void KeyUp(int& KeyCode, int Shift);

    // The caret's line and its column in it; empty on any failure.
    QString GetCurrentLine(qsizetype& column) const;

  private:
    void produce(qint32 action, qint32 param, const QString& message) const;
    void speakDeletion(int keyCode, int shift) const;
    void speakMovement(int& keyCode, int shift) const;

    EditControl control_;
};

}  // namespace speech
