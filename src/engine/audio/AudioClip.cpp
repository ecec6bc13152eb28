#include "engine/audio/AudioClip.h"

#include "engine/core/Assert.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int sampleRate, int channels) {
    const bool valid =
        sampleRate > 0 && channels > 0 && samples.size() % static_cast<std::size_t>(channels) == 0;
    if (!NERILO_VERIFY(valid)) {
        return;
    }
    _samples = std::move(samples);
    _sampleRate = sampleRate;
    _channels = channels;
}

PendingAudioClip ReadyClip(std::shared_ptr<const AudioClip> clip) {
    std::promise<std::shared_ptr<const AudioClip>> promise;
    promise.set_value(std::move(clip));
    return promise.get_future().share();
}

} // namespace engine
