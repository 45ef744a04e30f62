#include "platform/sound_player.h"

#include "platform/canberra_sound_player.h"

namespace platform {

std::unique_ptr<SoundPlayer> createCanberraSoundPlayer() {
    if (auto player = CanberraSoundPlayer::create()) {
        return player;
    }
    return std::make_unique<SilentSoundPlayer>();
}

}  // namespace platform
