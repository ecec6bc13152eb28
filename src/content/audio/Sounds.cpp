/*
 * Ties sound ids to their names and makers by number, so the enum must run from 0 without gaps, in
 * the order these functions expect.
 */
#include "content/audio/Sounds.h"

#include "content/audio/SoundMakers.h"

namespace content {

std::array<SoundId, SOUND_COUNT> AllSounds() {
    std::array<SoundId, SOUND_COUNT> all{};
    for (int i = 0; i < SOUND_COUNT; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<SoundId>(i);
    }
    return all;
}

std::string_view SoundName(SoundId id) {
    // Same order as the enum, as the id is the index.
    constexpr std::array<std::string_view, SOUND_COUNT> NAMES = {
        "water", "music1", "music2", "music3", "music4", "music5", "music6", "music7", "click", "feed"};
    return NAMES[static_cast<std::size_t>(id)];
}

bool IsStreamed(SoundId id) {
    return id != SoundId::Click && id != SoundId::Feed;
}

std::shared_ptr<const engine::AudioClip> MakeSound(SoundId id, std::uint64_t seed) {
    switch (id) {
    case SoundId::Water:
        return MakeWater(seed);
    case SoundId::Click:
        return MakeClick();
    case SoundId::Feed:
        return MakeFeedPlop();
    // Whatever has no case above counts as music: Music3 gives track index 2.
    default:
        return MakeMusicTrack(static_cast<int>(id) - static_cast<int>(SoundId::Music1), seed);
    }
}

} // namespace content
