#pragma once

#include <memory>

#include "platform/transcript.h"
#include "speech/engine/engine.h"

namespace speech {

// Writes every mutating engine call to the transcript (channel "engine"), then forwards it
// to the engine it owns; the inner engine's notifications come out of this one.
class TranscriptEngine final : public SpeechEngine {
    Q_OBJECT
  public:
    // `inner` must have no QObject parent: this object owns it.
    TranscriptEngine(std::unique_ptr<SpeechEngine> inner, platform::Transcript& transcript,
                     QObject* parent = nullptr);

    void EngineInit() override;
    QStringList EngineEnumVoices(const QString& filter) override;
    void EngineSelectVoice(const QString& name) override;
    qint32 EngineGetRate() override;
    void EngineSetRate(qint32 rate) override;
    qint32 EngineGetVolume() override;
    void EngineSetVolume(qint32 volume) override;
    qint32 EngineSpeak(const QString& text, qint32 flags) override;
    void EngineStop() override;
    void EngineSetNotify(bool on) override;
    void EngineRelease() override;

    SpeechEngine& inner() { return *inner_; }

  private:
    void record(const QString& operation, const QStringList& arguments = {});

    std::unique_ptr<SpeechEngine> inner_;
    platform::Transcript& transcript_;
};

}  // namespace speech
