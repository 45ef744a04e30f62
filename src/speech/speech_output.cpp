/*
 * Builds the output chain from the options: a sound player, the event sounds played through it,
 * then a reader and a speech engine. When a transcript is given, the reader and the engine are
 * each wrapped so that their calls are recorded. Everything is then handed to the voice service,
 * which holds references to the bridge, engine and sounds.
 */
#include "speech/speech_output.h"

#include <stdexcept>

#include "speech/engine/engine_backends.h"
#include "speech/engine/transcript_engine.h"
#include "speech/reader/reader_backends.h"
#include "speech/reader/transcript_reader.h"

namespace speech {

namespace {

// Empty or "canberra" selects the canberra player and "silent" a player that plays nothing. Any
// other name throws invalid_argument, so the SpeechOutput is never constructed.
std::unique_ptr<platform::SoundPlayer> createSoundPlayer(const QString& kind) {
    if (kind.isEmpty() || kind == QLatin1String("canberra")) {
        return platform::createCanberraSoundPlayer();
    }
    if (kind == QLatin1String("silent")) {
        return std::make_unique<platform::SilentSoundPlayer>();
    }
    throw std::invalid_argument(
        QStringLiteral("unknown sound player \"%1\" (use canberra or silent)")
            .arg(kind)
            .toStdString());
}

}  // namespace

SpeechOutput::SpeechOutput(const SpeechOptions& options, app::cSetting& settings,
                           const platform::Registry& registry,
                           const speech::CommonPreferences& preferences, QString* note)
    : player_(createSoundPlayer(options.sound)),
      sounds_(std::make_unique<platform::EventSounds>(options.soundFolder, *player_,
                                                      options.transcript)) {
    // createReader may return null, with the reason in *note; the bridge is then given no reader
    // and no transcript wrapper is made.
    std::unique_ptr<Reader> reader = createReader(options.reader, sounds_.get(), note);
    if (reader && options.transcript) {
        reader = std::make_unique<TranscriptReader>(std::move(reader), *options.transcript);
    }
    bridge_.setReader(std::move(reader));
    bridge_.setTranscript(options.transcript);

    engine_ = createEngine(options.engine);
    if (options.transcript) {
        engine_ = std::make_unique<TranscriptEngine>(std::move(engine_), *options.transcript);
    }
    // The engine is dereferenced here, so createEngine must have returned one.
    voice_ = std::make_unique<speech::VoiceService>(
        speech::frmVoice::Deps{settings, bridge_, *engine_, *sounds_, registry, preferences});
}

// The speech service goes first: unloading it releases the engine it speaks with.
SpeechOutput::~SpeechOutput() {
    // The remaining members are destroyed after this body, once the service no longer uses them.
    voice_.reset();
}

}  // namespace speech
