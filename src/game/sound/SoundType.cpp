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
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view SoundTypeName(SoundType type) {
    return NAMES[static_cast<std::size_t>(type)];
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
