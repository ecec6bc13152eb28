#pragma once

#include "engine/audio/AudioClip.h"

#include <vector>

namespace scene {

// The clips of every SoundType, in the type's order, all ready at once: the music and the water are
// streamed (made as they play, a new rendering for every run of the app), the click and the food sound
// take about a millisecond to make.
std::vector<engine::PendingAudioClip> TankSoundClips();

} // namespace scene
