#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
namespace app {
class cSetting;
}
namespace speech {
struct CommonPreferences;
}

namespace platform {
class EventSounds;
class Registry;
}  // namespace platform

namespace speech {
class ReaderBridge;
class SpeechEngine;
}  // namespace speech

namespace speech {

// The program's own voice: the hidden speech service that speaks event announcements
// (stream texts, see stream_text.h) and reads text boxes aloud with word highlighting, and
// the voice settings dialog in the same window. Everything runs on the GUI thread; the
// engine's notifications arrive there too. No operation reports an error: a failing step
// is skipped and the next one runs.
class frmVoice : public QDialog {
    Q_OBJECT
  public:
    // What the service uses; every referenced object outlives the form.
    struct Deps {
        app::cSetting& settings;
        speech::ReaderBridge& reader;
        speech::SpeechEngine& engine;
        platform::EventSounds& sounds;
        const platform::Registry& registry;
        const CommonPreferences& preferences;
    };

    explicit frmVoice(Deps deps, QWidget* parent = nullptr);
    ~frmVoice() override;

    // Starts the engine with the saved voice, rate and volume and fills the dialog.
    void Load();
    // Takes rate and volume back from the engine (in memory only) and releases it.
    void Unload();
    bool isLoaded() const { return loaded_; }

    bool IsTextBoxSpeaking() const { return TextBoxSpeaking; }
    // Reads a multi-line text box aloud from its selection start, highlighting each word.
    void SpeakText(QWidget* hwndTxt);
    void VAVUDE_Word(qint32 StreamNum, qint32 StreamPos, qint32 CharacterPosition, qint32 Length);
    void InterruptVoice();
    void StopStream();
    void SpeakStream(const QString& Mess);
    void VAVUDE_EndStream(qint32 StreamNumber, qint32 StreamPosition);
    // Picks a voice like the screen reader's, else a Czech one, into the VoiceName setting.
    void FindVoice();
    // Selects the VoiceName setting's voice in the engine when the engine has it.
    void CheckSAPI();

    const QStringList& voiceNames() const { return VoiceNames; }
    qint32 pitchTagLength() const { return PitchTagLength; }

    // Longest text SpeakText hands to the engine.
    static constexpr qsizetype kMaxReadLength = 70000;

  signals:
    // The close box unloaded the window; the owner loads it again at its next use.
    void unloaded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildDialog();
    void applyColours();
    QScrollBar* addBar(const QString& name, int id, qint32 singleStep, QLabel* label);
    void loadEngine();
    void loadDialog();

    QString PitchTag();
    void SpeakNextItem();
    qint32 speak(const QString& text);
    void onEngineNotify(qint32 kind, qint32 streamNumber, qint32 streamPosition,
                        qint32 characterPosition, qint32 ignored, qint32 length);

    void onVoiceSelected();
    void onRateChanged(int position);
    void onVolumeChanged(int position);
    void onPitchChanged(int position);
    void sayPosition(int position);
    void announceFocus(QWidget* control);
    bool moveBar(QScrollBar* bar, int key);
    void onOk();

    Deps deps_;
    bool loaded_ = false;

    QStringList Items;
    qsizetype ItemIndex = 0;
    bool StreamHalted = true;
    QPointer<QWidget> ReadWindow;
    qint32 PitchTagLength = 0;
    bool TextBoxSpeaking = false;
    bool AnnounceStopWord = false;
    bool ReadingFinished = false;
    QStringList VoiceNames;
    qsizetype ReadBase = 0;
    // The utterance whose end moves the stream on; 0 while none is expected. Ends of
    // utterances we stopped (they may arrive during EngineStop or later) are ignored, so
    // they can neither skip an item of a new stream nor revive a stopped one.
    qint32 speakingStream_ = 0;

    QListWidget* VoiceList = nullptr;
    QScrollBar* HScroll_Volume = nullptr;
    QScrollBar* HScroll_Rate = nullptr;
    QScrollBar* HScroll_Pitch = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblList = nullptr;
    QLabel* lbl_Vol = nullptr;
    QLabel* lbl_Rate = nullptr;
    QLabel* lbl_Pitch = nullptr;
};

}  // namespace speech
