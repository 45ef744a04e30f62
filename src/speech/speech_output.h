#pragma once

#include <QString>
#include <memory>

#include "platform/event_sounds.h"
#include "platform/sound_player.h"
#include "speech/engine/engine.h"
#include "speech/reader/reader_bridge.h"
#include "speech/voice/voice_service.h"

namespace app {
class cSetting;
}
namespace speech {
struct CommonPreferences;
}

namespace platform {
class Registry;
class Transcript;
}  // namespace platform

namespace speech {

// The backends chosen at start (--reader=, --engine=, --sound=).
struct SpeechOptions {
    QString reader;  // "speechd" (default), "silent", "absent"
    QString engine;  // "espeak" (default), "silent"
    QString sound;   // "canberra" (default), "silent"
    QString soundFolder;
    platform::Transcript* transcript = nullptr;  // every outgoing call, when set
};

// Everything the program says, wired together: event sounds, the screen-reader bridge and
// the program's own voice with its speech service. The reader is only created here; the
// main window registers with it (ReaderConnect).
class SpeechOutput {
  public:
    // Throws std::invalid_argument for an unknown backend name. `note` receives why a
    // screen reader could not be reached, if so.
    SpeechOutput(const SpeechOptions& options, app::cSetting& settings,
                 const platform::Registry& registry, const speech::CommonPreferences& preferences,
                 QString* note = nullptr);
    ~SpeechOutput();
    SpeechOutput(const SpeechOutput&) = delete;
    SpeechOutput& operator=(const SpeechOutput&) = delete;

    ReaderBridge& bridge() { return bridge_; }
    speech::VoiceService& voice() { return *voice_; }
    platform::EventSounds& sounds() { return *sounds_; }

  private:
    std::unique_ptr<platform::SoundPlayer> player_;
    std::unique_ptr<platform::EventSounds> sounds_;
    ReaderBridge bridge_;
    std::unique_ptr<SpeechEngine> engine_;
    std::unique_ptr<speech::VoiceService> voice_;
};

}  // namespace speech
