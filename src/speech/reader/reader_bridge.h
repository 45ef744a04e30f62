#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "speech/reader/reader.h"

namespace platform {
class Transcript;
}

namespace speech {

// The only place that talks to the screen reader. With no reader every call does nothing
// and returns 0 or an empty text; no call reports an error. A call that finds the reader
// gone (kReaderGone, such as a restarted speech-dispatcher) reconnects once and is repeated
// once; if that fails in a focus announcement, the reader is dropped and readerLost runs.
// A reconnect is tried once per loss: after one failed, calls that find the reader gone are
// skipped at once (a focus announcement drops it), until a speech call works again.
class ReaderBridge {
  public:
    struct Hooks {
        // Shows an error message box (text, title); tests record it instead.
        std::function<void(const QString& text, const QString& title)> showError;
        // The reader was lost for good during a focus announcement: it is gone and could
        // not be reconnected. The bridge has dropped it before the call, so every reader
        // call the handler makes (an exit sequence's ReaderDisconnect) does nothing.
        // Default: ends every event loop with exit code 1 (QCoreApplication::exit), or the
        // process when there is no application object.
        std::function<void()> readerLost;
    };

    ReaderBridge();  // message boxes, and the default for a lost reader
    explicit ReaderBridge(Hooks hooks);
    ~ReaderBridge();

    // Takes the reader object (null: no screen reader), as the main window creates it.
    void setReader(std::unique_ptr<Reader> reader);
    Reader* reader() const { return Reader_.get(); }
    void setMainWindow(QObject* window) { MainWindow = window; }
    void setTranscript(platform::Transcript* transcript) { transcript_ = transcript; }
    // Replaces Hooks::readerLost; an empty function restores the default. It is called
    // from inside the failing ReaderFocusVoice, at most once per reader.
    void setReaderLostHandler(std::function<void()> handler);
    bool brailleAvailable() const { return BrailleAvailable; }

    void ReaderConnect(bool Register);
    void ReaderCheck();
    void ReaderDisconnect();
    qint32 ReaderVoice(qint32 Action, qint32 Param, const QString& Text, bool NoSpeech = false,
                       qint32 BrailleOffset = 0, bool NoBraille = false);
    void ReaderFocusVoice(const QString& Label, const QString& Value, QObject* ControlWindow,
                          QObject* FormWindow, qint32 Role, bool Option1, bool Option2,
                          qint32 Extra);
    void ReaderBrailleText(qint16 Param, const QString& Text);
    void ReaderAddBrailleRole(qint32 Role);
    void ReaderSetReadCont(bool on);
    QString ReaderVoiceName();
    // There is no reader window on this platform: the notice goes to the transcript only.
    void NotifyReaderWindow(qint32 Value);

  private:
    enum class Outcome { Done, Lost };
    // Whether a call needs the connection to the reader (see Reader): only one that does
    // shows, by working, that a lost reader is back.
    enum class Needs { Connection, Nothing };
    // Runs one call on the reader. When it fails because the reader is gone, reconnects once
    // and repeats the call once; Lost when that did not bring the reader back, and at once,
    // without reconnecting, when a reconnect already failed for this loss. Any other
    // failure skips the call.
    Outcome call(Needs needs, const std::function<void(Reader&)>& body);
    void dropLostReader();

    Hooks hooks_;
    std::unique_ptr<Reader> Reader_;
    QPointer<QObject> MainWindow;
    bool BrailleAvailable = false;
    bool reconnectFailed_ = false;  // the reader is gone and reconnecting did not help
    platform::Transcript* transcript_ = nullptr;
};

}  // namespace speech
