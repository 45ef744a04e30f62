#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

// The screen reader's voice support: the one object through which the program hands
// texts, focus changes and braille to the user's screen reader.
namespace speech {

// A failed call on the reader. 462: the reader is gone.
class ReaderError : public std::runtime_error {
  public:
    explicit ReaderError(int number, const QString& what = {})
        : std::runtime_error(
              QStringLiteral("reader error %1 %2").arg(number).arg(what).toStdString()),
          number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

constexpr int kReaderGone = 462;

// Voice actions. The numbers are the screen reader's and are recorded as they are.
constexpr qint32 kVoiceSpeakNote = 1;    // as kVoiceSpeak; sent for the deletion note
constexpr qint32 kVoiceSpeak = 2;        // speaks the text and shows it in braille
constexpr qint32 kVoiceIsSpeaking = 3;   // no text: non-zero while our speech goes on
constexpr qint32 kVoiceSilence = 4;      // no text: stops our speech, not other programs'
constexpr qint32 kVoiceCue = 5;          // no text: a boundary cue, param kCueStart or kCueEnd
constexpr qint32 kVoiceWindow = 6;       // no text: a window came up, param kWindowMenu
constexpr qint32 kVoiceHelpText = 7;     // speaks the text: no help could be shown
constexpr qint32 kVoiceKeyHandler = 12;  // no text: the main window's key handler ran

// Voice params.
constexpr qint32 kNoParam = 0;          // for an action that takes no param
constexpr qint32 kOneCharacter = 255;   // with a speak action: only the text's first character
constexpr qint32 kCueStart = 7;         // start of a text, or a line move that left the caret
constexpr qint32 kCueEnd = 8;           // end of a text, or either end of a list
constexpr qint32 kWindowMenu = 34;      // the window is the action menu
constexpr qint32 kHelpTextParam = 1;    // kVoiceHelpText's only param; no backend reads it
constexpr qint32 kKeyHandlerParam = 1;  // kVoiceKeyHandler's only param; no backend reads it

// FocusVoice roles.
constexpr qint32 kRoleOfControl = 0;     // the reader names the role by the control's kind
constexpr qint32 kRoleListItem = 34;     // an item of a list
constexpr qint32 kRoleTab = 37;          // a page tab ("záložka")
constexpr qint32 kRoleContactList = -2;  // the contact list's own announcement: no role word

// Whether Voice with `action` speaks, asks about or silences speech, and so needs the
// connection to the screen reader.
constexpr bool voiceNeedsConnection(qint32 action) {
    return (action >= kVoiceSpeakNote && action <= kVoiceSilence) || action == kVoiceHelpText;
}

// Window handles are the program's widgets (QObject*, may be null).
// The speech calls (Voice with kVoiceSpeakNote to kVoiceSilence and kVoiceHelpText,
// FocusVoice, GetVoiceName) need the connection to the screen reader: while it is gone they
// fail with kReaderGone, empty texts too. Braille, cues (kVoiceCue) and settings need no
// connection and go on working.
class Reader {
  public:
    virtual ~Reader() = default;
    virtual void AddRef(QObject* mainWindow) = 0;
    virtual void Release(QObject* mainWindow) = 0;
    virtual void GetVer(qint32& major, qint32& minor) = 0;
    virtual bool IsBraille() = 0;
    // `action` is one of the kVoice codes above, `param` one of the params that go with it.
    virtual qint32 Voice(qint32 action, qint32 param, const QString& text) = 0;
    virtual void FocusVoice(const QString& label, const QString& value, QObject* control,
                            QObject* form, qint32 role, bool option1, bool option2,
                            qint32 extra) = 0;
    virtual void BrailleText(qint16 param, const QString& text) = 0;
    virtual void BrailleWithOffset(const QString& text, qint32 offset) = 0;
    virtual void AddBrailleRole(qint32 role) = 0;
    virtual void SetReadCont(bool on) = 0;
    virtual QString GetVoiceName(bool current) = 0;
    // After a call failed with kReaderGone: connects to the screen reader anew. True when the
    // reader can be used again; by default a lost reader stays lost.
    virtual bool reconnect() { return false; }
};

}  // namespace speech
