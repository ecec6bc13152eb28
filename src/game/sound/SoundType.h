#pragma once

#include <optional>
#include <string_view>

namespace game {

/// The system's sounds; the value indexes `SoundManager::audioClipList`. `NULL_TYPE` is the sound named
/// "NULL" (a C++ enumerator cannot be called NULL): no sound, never played.
enum class SoundType { WATER, BGM1, BGM2, BGM3, BGM4, BGM5, BGM6, BGM7, CLICK, FEED, NULL_TYPE };

inline constexpr int SOUND_TYPE_COUNT = 11;

/// The name of a type as the system writes it: "WATER", "BGM1", ..., "CLICK", "FEED", "NULL"; an empty text
/// for a value that is no type.
[[nodiscard]] std::string_view SoundTypeName(SoundType type);

/// Whether `type` is one of the enumeration's values (a cast from a stored number may be none).
[[nodiscard]] bool IsSoundType(SoundType type);

/// The music track of the stored background music setting: BGM1 to BGM7 for 1 to 7, nothing for 0 (no
/// music) or for any other value, which must never play another sound as music.
[[nodiscard]] std::optional<SoundType> MusicTrack(int bgm);

/// The type whose name equals `name` ignoring case; nothing when no name matches.
[[nodiscard]] std::optional<SoundType> ParseSoundType(std::string_view name);

} // namespace game
