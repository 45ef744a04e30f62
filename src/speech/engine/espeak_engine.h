#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "speech/engine/engine.h"

namespace speech {

namespace detail {
struct EspeakShared;
}

// The program's own voice through espeak-ng. espeak-ng synthesises on its own thread and
// hands the samples to this engine, which plays them through ALSA's "default" PCM on a
// playback thread and reports words and ends as they sound. Without a sound device the
// notifications are paced by the audio's duration instead.
//
// espeak-ng is one per process: only one EspeakEngine may be initialised at a time. The
// first EngineInit starts espeak-ng and it stays until the process ends; EngineRelease
// frees the engine's own thread and sound device.
class EspeakEngine final : public SpeechEngine {
    Q_OBJECT
  public:
    explicit EspeakEngine(QObject* parent = nullptr);
    ~EspeakEngine() override;
    EspeakEngine(const EspeakEngine&) = delete;
    EspeakEngine& operator=(const EspeakEngine&) = delete;

    void EngineInit() override;
    QStringList EngineEnumVoices(const QString& filter) override;
    void EngineSelectVoice(const QString& name) override;
    qint32 EngineGetRate() override { return rate_; }
    void EngineSetRate(qint32 rate) override;
    qint32 EngineGetVolume() override { return volume_; }
    void EngineSetVolume(qint32 volume) override;
    qint32 EngineSpeak(const QString& text, qint32 flags) override;
    void EngineStop() override;
    void EngineSetNotify(bool on) override { notifyOn_ = on; }
    void EngineRelease() override;

    // Called on the playback thread right after the first audible samples of `stream` were
    // handed to ALSA (for latency measurements). Set it before EngineInit.
    using FirstAudioHook = std::function<void(qint32 stream)>;
    void setFirstAudioHook(FirstAudioHook hook);

    // Whether a sound device is open (after EngineInit).
    bool hasAudioDevice() const;

  private:
    friend struct detail::EspeakShared;

    void requireInitialised() const;
    void applyParameters(qint32 pitch);
    void deliver(qint32 kind, qint32 stream, qint32 streamPosition, qint32 espeakPosition,
                 qint32 espeakLength);
    void shutDown();

    std::unique_ptr<detail::EspeakShared> shared_;
    FirstAudioHook firstAudioHook_;
    QStringList voices_;
    // UTF-16 offset in the spoken text of each character espeak-ng counts, plus the end.
    std::vector<qint32> activeOffsets_;
    qint32 activeStream_ = 0;  // accepted and not yet ended, 0 when idle
    qint32 lastStream_ = 0;
    struct Applied {  // what espeak-ng was last told; -1 = not yet
        int rate = -1;
        int volume = -1;
        int pitch = -1;
    } applied_;
    qint32 rate_ = 0;
    qint32 volume_ = 50;
    bool notifyOn_ = false;
};

}  // namespace speech
