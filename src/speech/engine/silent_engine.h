#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <vector>

#include "speech/engine/engine.h"

namespace speech {

// An engine that makes no sound: it reports each word and the end as if the text were
// spoken at a normal pace, so everything waiting on the voice still advances.
class SilentEngine final : public SpeechEngine {
    Q_OBJECT
  public:
    explicit SilentEngine(QObject* parent = nullptr,
                          std::chrono::milliseconds perCharacter = std::chrono::milliseconds(60));

    void EngineInit() override {}
    QStringList EngineEnumVoices(const QString& filter) override;
    void EngineSelectVoice(const QString& name) override;
    qint32 EngineGetRate() override { return rate_; }
    void EngineSetRate(qint32 rate) override;
    qint32 EngineGetVolume() override { return volume_; }
    void EngineSetVolume(qint32 volume) override;
    qint32 EngineSpeak(const QString& text, qint32 flags) override;
    void EngineStop() override;
    void EngineSetNotify(bool on) override { notifyOn_ = on; }
    void EngineRelease() override { EngineStop(); }

  private:
    struct Word {
        qint32 position;
        qint32 length;
        qint64 dueMs;  // since the stream started
    };

    void advance();
    void scheduleNext();
    void finishStream();

    std::chrono::milliseconds perCharacter_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<Word> words_;
    std::size_t nextWord_ = 0;
    qint64 endDueMs_ = 0;
    qint32 stream_ = 0;  // the stream being "spoken", 0 when idle
    qint32 lastStream_ = 0;
    qint32 rate_ = 0;
    qint32 volume_ = 50;
    bool notifyOn_ = false;
};

}  // namespace speech
