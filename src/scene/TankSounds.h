#pragma once

#include "engine/audio/AudioClip.h"

#include <vector>

namespace scene {

// The clips of every SoundType, in the type's order. They are made once per process on a worker thread,
// the click, the food sound, the stored music track and the water first, so that building a scene never
// waits for them.
std::vector<engine::PendingAudioClip> TankSoundClips(int musicTrack);

// Whether a clip has been made (playing it would not wait).
bool IsReady(const engine::PendingAudioClip& clip);

} // namespace scene
