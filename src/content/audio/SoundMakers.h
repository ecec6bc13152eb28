#pragma once

// The generators behind MakeSound, one per kind of sound.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace content {

/// Water flowing in the tank: a streamed, endless texture of filtered noise and scattered small bubbles.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeWater(std::uint64_t seed);
/// Background music track `index` (0..6): a streamed, endless generative piece.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeMusicTrack(int index, std::uint64_t seed);
/// A soft, short wooden tick for buttons.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeClick();
/// A small "plop" of food dropping into water.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeFeedPlop();

} // namespace content
