#pragma once

#include "content/audio/Sounds.h"
#include "engine/audio/AudioClip.h"

#include <array>
#include <future>
#include <initializer_list>
#include <memory>
#include <thread>

namespace content {

/// Makes every sound once on a worker thread, so that the first frame never waits for them. The clips
/// can be handed out at once as pending clips; whoever plays one first waits only if it is not made yet.
/// Created and destroyed on the main thread.
class SoundBank {
public:
    /// Starts the worker. The sounds in `first` are made before the others, in that order (the clicks and
    /// the music the player chose), then the rest in id order.
    explicit SoundBank(std::initializer_list<SoundId> first = {});
    /// Stops the worker after the sound it is making; sounds not made by then become empty clips.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// The clip of `id`, ready or still in the making.
    [[nodiscard]] engine::PendingAudioClip Clip(SoundId id) const {
        return _clips[static_cast<std::size_t>(id)];
    }

private:
    std::array<std::promise<std::shared_ptr<const engine::AudioClip>>, SOUND_COUNT> _promises;
    std::array<engine::PendingAudioClip, SOUND_COUNT> _clips;
    std::jthread _worker;
};

} // namespace content
