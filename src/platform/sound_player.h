#pragma once

#include <QString>
#include <memory>

namespace platform {

// Plays WAV files (16-bit PCM; what the sound backend accepts).
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the file; when `wait`, returns when it has ended. Never an error to the caller:
    // a missing file or a missing sound card simply plays nothing.
    virtual void playFile(const QString& path, bool wait) = 0;
};

// The player for a machine without sound: plays nothing.
class SilentSoundPlayer final : public SoundPlayer {
  public:
    void playFile(const QString& /*path*/, bool /*wait*/) override {}
};

// The libcanberra player; never null: a silent player when no libcanberra context can be made.
std::unique_ptr<SoundPlayer> createCanberraSoundPlayer();

}  // namespace platform
