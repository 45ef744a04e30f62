/*
 * Maps an engine name to a newly created SpeechEngine, with espeak-ng as the default when the name
 * is empty.
 */
#include "speech/engine/engine_backends.h"

#include <stdexcept>

#include "speech/engine/espeak_engine.h"
#include "speech/engine/silent_engine.h"

namespace speech {

std::unique_ptr<SpeechEngine> createEngine(const QString& kind, QObject* parent) {
    if (kind.isEmpty() || kind == QLatin1String("espeak")) {
        return std::make_unique<EspeakEngine>(parent);
    }
    if (kind == QLatin1String("silent")) {
        return std::make_unique<SilentEngine>(parent);
    }
    // Names are compared case-sensitively, so "Espeak" ends here too.
    throw std::invalid_argument("unknown speech engine: " + kind.toStdString());
}

}  // namespace speech
