#include "scene/TankSounds.h"

#include "content/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace scene {

std::vector<engine::PendingAudioClip> TankSoundClips(int musicTrack) {
    static std::unique_ptr<content::SoundBank> bank;
    if (bank == nullptr) {
        using content::SoundId;
        auto music =
            static_cast<SoundId>(static_cast<int>(SoundId::Music1) + std::clamp(musicTrack, 1, 7) - 1);
        bank.reset(new content::SoundBank({SoundId::Click, SoundId::Feed, music, SoundId::Water}));
    }
    std::vector<engine::PendingAudioClip> clips;
    for (content::SoundId id : content::AllSounds()) {
        clips.push_back(bank->Clip(id));
    }
    return clips;
}

bool IsReady(const engine::PendingAudioClip& clip) {
    return clip.valid() && clip.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace scene
