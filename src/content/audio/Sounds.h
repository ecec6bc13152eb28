#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace content {

/// Every sound the program makes for itself, in the order of the game's sound list.
enum class SoundId { Water, Music1, Music2, Music3, Music4, Music5, Music6, Music7, Click, Feed };

inline constexpr int SOUND_COUNT = 10;
inline constexpr int MUSIC_TRACK_COUNT = 7;

/// All ids in order.
[[nodiscard]] std::array<SoundId, SOUND_COUNT> AllSounds();

/// A short lower-case name for files and reports: "water", "music1" .. "music7", "click", "feed".
[[nodiscard]] std::string_view SoundName(SoundId id);

/// Whether the sound is streamed: endless and made as it plays (the water and the music).
[[nodiscard]] bool IsStreamed(SoundId id);

/// Makes the sound from nothing (no files are read). A streamed sound is ready at once and costs nothing
/// until it plays; `seed` picks its rendering (the same seed, the same sound). The one-shots take about a
/// millisecond and are the same for every seed.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeSound(SoundId id, std::uint64_t seed = 0);

} // namespace content
