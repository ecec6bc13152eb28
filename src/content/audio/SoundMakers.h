#pragma once

// The generators behind MakeSound, one per kind of sound.

#include "engine/audio/AudioClip.h"

#include <memory>

namespace content {

/// Water flowing in the tank: soft filtered noise with slow swells and scattered small bubbles; loops.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeWaterLoop();
/// Background music track `index` (0..6); loops.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeMusicTrack(int index);
/// A soft, short wooden tick for buttons.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeClick();
/// A small "plop" of food dropping into water.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeFeedPlop();

} // namespace content
