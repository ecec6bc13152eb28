#include "scene/TankSounds.h"

#include "content/audio/Sounds.h"

#include <random>

namespace scene {

std::vector<engine::PendingAudioClip> TankSoundClips() {
    // The music's own seed, not the game's shared generator: which rendering plays must not move the
    // numbers the tank draws.
    static const std::uint64_t seed = std::random_device{}();
    std::vector<engine::PendingAudioClip> clips;
    for (content::SoundId id : content::AllSounds()) {
        clips.push_back(engine::ReadyClip(content::MakeSound(id, seed)));
    }
    return clips;
}

} // namespace scene
