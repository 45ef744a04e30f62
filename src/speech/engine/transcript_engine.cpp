/*
 * Wraps another engine. Each call that changes its state is first recorded on the transcript's
 * "engine" channel, with the arguments as text, and then forwarded. The voice list, rate and
 * volume queries are forwarded without a record. The inner engine's notifications are re-emitted
 * as this object's own.
 */
#include "speech/engine/transcript_engine.h"

namespace speech {

TranscriptEngine::TranscriptEngine(std::unique_ptr<SpeechEngine> inner,
                                   platform::Transcript& transcript, QObject* parent)
    : SpeechEngine(parent), inner_(std::move(inner)), transcript_(transcript) {
    // A signal-to-signal connection: listeners only ever connect to the wrapper.
    connect(inner_.get(), &SpeechEngine::notify, this, &SpeechEngine::notify);
}

void TranscriptEngine::record(const QString& operation, const QStringList& arguments) {
    transcript_.record(QStringLiteral("engine"), operation, arguments);
}

void TranscriptEngine::EngineInit() {
    record(QStringLiteral("EngineInit"));
    inner_->EngineInit();
}

QStringList TranscriptEngine::EngineEnumVoices(const QString& filter) {
    return inner_->EngineEnumVoices(filter);
}

void TranscriptEngine::EngineSelectVoice(const QString& name) {
    record(QStringLiteral("EngineSelectVoice"), {name});
    inner_->EngineSelectVoice(name);
}

qint32 TranscriptEngine::EngineGetRate() {
    return inner_->EngineGetRate();
}

void TranscriptEngine::EngineSetRate(qint32 rate) {
    record(QStringLiteral("EngineSetRate"), {QString::number(rate)});
    inner_->EngineSetRate(rate);
}

qint32 TranscriptEngine::EngineGetVolume() {
    return inner_->EngineGetVolume();
}

void TranscriptEngine::EngineSetVolume(qint32 volume) {
    record(QStringLiteral("EngineSetVolume"), {QString::number(volume)});
    inner_->EngineSetVolume(volume);
}

qint32 TranscriptEngine::EngineSpeak(const QString& text, qint32 flags) {
    // Recorded before forwarding, so the entry exists even when the inner call throws. The flags
    // are written as a decimal number.
    record(QStringLiteral("EngineSpeak"), {text, QString::number(flags)});
    return inner_->EngineSpeak(text, flags);
}

void TranscriptEngine::EngineStop() {
    record(QStringLiteral("EngineStop"));
    inner_->EngineStop();
}

void TranscriptEngine::EngineSetNotify(bool on) {
    // On and off are written as 1 and 0.
    record(QStringLiteral("EngineSetNotify"), {on ? QStringLiteral("1") : QStringLiteral("0")});
    inner_->EngineSetNotify(on);
}

void TranscriptEngine::EngineRelease() {
    record(QStringLiteral("EngineRelease"));
    inner_->EngineRelease();
}

}  // namespace speech
