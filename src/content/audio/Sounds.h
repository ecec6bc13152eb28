#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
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

/// Whether the sound is meant to loop (the water and the music).
[[nodiscard]] bool IsLoop(SoundId id);

/// Makes the sound from nothing (no files are read); the same sound every time. Takes a noticeable time
/// for the music (see bench/audio): call it off the frame loop, for example through SoundBank.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> MakeSound(SoundId id);

} // namespace content
