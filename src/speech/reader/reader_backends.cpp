/*
 * Maps a configured screen reader kind to a Reader, clearing any earlier note first.
 */
#include "speech/reader/reader_backends.h"

#include <stdexcept>

#include "speech/reader/silent_reader.h"
#include "speech/reader/speechd_reader.h"

namespace speech {

std::unique_ptr<Reader> createReader(const QString& kind, platform::EventSounds* cues,
                                     QString* note) {
    if (note) {
        note->clear();
    }
    // An empty kind selects the default backend, whose connect may fill the note and return null.
    if (kind.isEmpty() || kind == QLatin1String("speechd")) {
        return SpeechdReader::connect(cues, note);
    }
    if (kind == QLatin1String("silent")) {
        return std::make_unique<SilentReader>();
    }
    if (kind == QLatin1String("absent")) {
        if (note) {
            *note = QStringLiteral("no screen reader (absent)");
        }
        return nullptr;
    }
    // An unknown kind throws instead of falling back to another backend.
    throw std::invalid_argument("unknown screen reader kind: " + kind.toStdString());
}

}  // namespace speech
