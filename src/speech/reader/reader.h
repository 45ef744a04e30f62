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

// Whether Voice with `action` speaks, asks about or silences speech, and so needs the
// connection to the screen reader.
constexpr bool voiceNeedsConnection(qint32 action) {
    return (action >= 1 && action <= 4) || action == 7;
}

// Window handles are the program's widgets (QObject*, may be null).
// The speech calls (Voice with actions 1 to 4 and 7, FocusVoice, GetVoiceName) need the
// connection to the screen reader: while it is gone they fail with kReaderGone, empty texts
// too. Braille, cues (action 5) and settings need no connection and go on working.
class Reader {
  public:
    virtual ~Reader() = default;
    virtual void AddRef(QObject* mainWindow) = 0;
    virtual void Release(QObject* mainWindow) = 0;
    virtual void GetVer(qint32& major, qint32& minor) = 0;
    virtual bool IsBraille() = 0;
    // Action codes: 2 speak (param 255: one character), 3 query speaking, 4 silence,
    // 5 boundary cue (param 7 or 8), 6 action menu, 7 help text, 12 key handler.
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
