#pragma once

#include <signal.h>

#include <QString>
#include <chrono>
#include <memory>

#include "speech/reader/reader.h"

namespace platform {
class EventSounds;
}

namespace speech {

// The screen reader on Linux: speech through speech-dispatcher as its own client
// ("pellamor"/"reader", message priority, Czech), braille through BrlAPI when brltty runs.
// Every call runs on the GUI thread; libspeechd's notification thread only moves counters.
class SpeechdReader final : public Reader {
  public:
    // Null, with *note saying why, when speech-dispatcher cannot be reached within `timeout`.
    // `cues` (may be null) plays the boundary cues of action 5; it must outlive the reader.
    static std::unique_ptr<SpeechdReader> connect(
        platform::EventSounds* cues, QString* note = nullptr,
        std::chrono::milliseconds timeout = std::chrono::seconds(1));
    ~SpeechdReader() override;
    SpeechdReader(const SpeechdReader&) = delete;
    SpeechdReader& operator=(const SpeechdReader&) = delete;

    void AddRef(QObject* mainWindow) override;
    void Release(QObject* mainWindow) override;
    void GetVer(qint32& major, qint32& minor) override;
    bool IsBraille() override;
    qint32 Voice(qint32 action, qint32 param, const QString& text) override;
    void FocusVoice(const QString& label, const QString& value, QObject* control, QObject* form,
                    qint32 role, bool option1, bool option2, qint32 extra) override;
    void BrailleText(qint16 param, const QString& text) override;
    void BrailleWithOffset(const QString& text, qint32 offset) override;
    void AddBrailleRole(qint32 role) override;
    void SetReadCont(bool on) override;
    // The voice speech-dispatcher speaks our messages with (current or not: the same).
    QString GetVoiceName(bool current) override;
    // Closes the lost connection and opens a new one (autospawning speech-dispatcher unless
    // SPEECHD_ADDRESS names a daemon); braille stays as it is. Until a reconnection works,
    // every speech call fails with kReaderGone.
    bool reconnect() override;

    bool readContinuously() const { return readCont_; }

  private:
    struct Speech;
    class Braille;
    SpeechdReader(std::unique_ptr<Speech> speech, platform::EventSounds* cues,
                  std::chrono::milliseconds timeout);

    Speech& speech();  // throws kReaderGone while there is no connection
    void say(const QString& text);
    void sayCharacter(const QString& text);
    void cancel();

    std::unique_ptr<Speech> speech_;
    std::unique_ptr<Braille> braille_;
    platform::EventSounds* cues_;
    std::chrono::milliseconds timeout_;
    int references_ = 0;
    bool readCont_ = false;
};

// Holds SIGPIPE back on the calling thread while it lives, and discards one raised meanwhile:
// a write to a socket whose peer is gone then fails with EPIPE instead of ending the
// program. A signal that was pending before is left alone.
class PipeSignalHold {
  public:
    PipeSignalHold();
    ~PipeSignalHold();
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool held_ = false;
};

// The Czech word a focus announcement ends with: `role` 0 derives it from the control's
// class, 37 is a page tab; every other role (34 list item, -2 the contact list) has none.
QString focusRoleWord(QObject* control, qint32 role);
// Label, value and role word joined by single spaces; empty parts are left out.
QString focusAnnouncement(const QString& label, const QString& value, QObject* control,
                          qint32 role);

// The part of a braille line a display of `cells` cells shows so that the cursor (a
// character index into `text`, negative: none) is visible.
struct BrailleWindow {
    QString text;    // at most `cells` characters
    int cursor = 0;  // 1-based cell of the cursor, 0: no cursor
};
BrailleWindow brailleWindow(const QString& text, int cursor, int cells);

}  // namespace speech
