/*
 * Turns sound types into names and back through one table whose positions are the enumeration's
 * values, and checks numbers before they are used as types. A change to the enumerators needs the
 * same change in the table.
 */
#include "game/sound/SoundType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace game {

namespace {

constexpr std::array<std::string_view, SOUND_TYPE_COUNT> NAMES = {
    "WATER", "BGM1", "BGM2", "BGM3", "BGM4", "BGM5", "BGM6", "BGM7", "CLICK", "FEED", "NULL"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // toupper is undefined for negative values other than EOF, so a signed char must become
        // unsigned first.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

bool IsSoundType(SoundType type) {
    // The unsigned cast turns a negative value into a huge one, so one comparison guards both
    // ends: -1 and 11 fail, 0 and 10 pass.
    return static_cast<unsigned>(type) < NAMES.size();
}

std::string_view SoundTypeName(SoundType type) {
    return IsSoundType(type) ? NAMES[static_cast<std::size_t>(type)] : std::string_view();
}

std::optional<SoundType> MusicTrack(int bgm) {
    if (bgm < static_cast<int>(SoundType::BGM1) || bgm > static_cast<int>(SoundType::BGM7)) {
        return std::nullopt;
    }
    return static_cast<SoundType>(bgm);
}

std::optional<SoundType> ParseSoundType(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (EqualIgnoringCase(name, NAMES[i])) {
            return static_cast<SoundType>(i);
        }
    }
    return std::nullopt;
}

} // namespace game
