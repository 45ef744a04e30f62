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
// and returns 0 or an empty text; no call reports an error.
class ReaderBridge {
  public:
    struct Hooks {
        // Shows an error message box (text, title); tests record it instead.
        std::function<void(const QString& text, const QString& title)> showError;
        // Ends the program at once when the reader vanished during a focus announcement.
        std::function<void()> terminate;
    };

    ReaderBridge();  // message boxes and a hard exit
    explicit ReaderBridge(Hooks hooks);
    ~ReaderBridge();

    // Takes the reader object (null: no screen reader), as the main window creates it.
    void setReader(std::unique_ptr<Reader> reader);
    Reader* reader() const { return Reader_.get(); }
    void setMainWindow(QObject* window) { MainWindow = window; }
    void setTranscript(platform::Transcript* transcript) { transcript_ = transcript; }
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
    Hooks hooks_;
    std::unique_ptr<Reader> Reader_;
    QPointer<QObject> MainWindow;
    bool BrailleAvailable = false;
    platform::Transcript* transcript_ = nullptr;
};

}  // namespace speech
