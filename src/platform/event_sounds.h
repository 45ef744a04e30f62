#pragma once

#include <QString>

#include "platform/sound_player.h"

namespace platform {

class Transcript;

// The program's event sounds: WAV files in its sound folder, played by name.
// Names may come from message texts, so a name that could lead outside the sound
// folder ("/", "\\", "..", control characters) plays nothing.
class EventSounds {
  public:
    // `soundFolder` is the program's data folder + "/sound/".
    // Every call is written to `transcript` (when given) as the program made it.
    EventSounds(QString soundFolder, SoundPlayer& player, Transcript* transcript = nullptr);

    // Plays soundFolder + name + ".wav", asynchronously unless `wait`.
    void PlayEventSound(const QString& name, bool wait);
    // Plays soundFolder + name + ".wav" (name trimmed and lower-cased) to its end, when
    // that file exists.
    void PlayNamedSound(const QString& name);

    const QString& soundFolder() const { return soundFolder_; }

  private:
    QString pathOf(const QString& name) const;

    QString soundFolder_;
    SoundPlayer& player_;
    Transcript* transcript_;
};

}  // namespace platform
