#pragma once

#include <optional>
#include <string_view>

namespace game {

/// The system's sounds; the value indexes `SoundManager::audioClipList`. `NULL_TYPE` is the sound named
/// "NULL" (a C++ enumerator cannot be called NULL): no sound, never played.
enum class SoundType { WATER, BGM1, BGM2, BGM3, BGM4, BGM5, BGM6, BGM7, CLICK, FEED, NULL_TYPE };

inline constexpr int SOUND_TYPE_COUNT = 11;

/// The name of a type as the system writes it: "WATER", "BGM1", ..., "CLICK", "FEED", "NULL".
[[nodiscard]] std::string_view SoundTypeName(SoundType type);

/// The type whose name equals `name` ignoring case; nothing when no name matches.
[[nodiscard]] std::optional<SoundType> ParseSoundType(std::string_view name);

} // namespace game
