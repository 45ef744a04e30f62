#pragma once

#include <QString>
#include <memory>

#include "speech/reader/reader.h"

namespace platform {
class EventSounds;
}

namespace speech {

// The screen reader of the given kind: "speechd" (also "") speech-dispatcher and brltty,
// "silent" present but mute, "absent" none (null). speechd is null too, with *note saying
// why, when speech-dispatcher cannot be reached within a second. `cues` may be null and
// must outlive the reader. Throws std::invalid_argument for any other kind.
std::unique_ptr<Reader> createReader(const QString& kind, platform::EventSounds* cues,
                                     QString* note = nullptr);

}  // namespace speech
