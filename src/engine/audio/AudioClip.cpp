/*
 * Converts float sound to 16-bit samples for sampled clips and wraps a generator factory for
 * streamed ones. The factory's presence decides the kind: with one set, Length is infinite and
 * NewGenerator makes a generator; without one it returns null.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

AudioClip::AudioClip(const std::vector<float>& samples, int sampleRate, int channels) {
    const bool valid =
        sampleRate > 0 && channels > 0 && samples.size() % static_cast<std::size_t>(channels) == 0;
    if (!NERILO_VERIFY(valid)) {
        return;
    }
    _samples.resize(samples.size());
    // Scaling by 32768 maps 0.5 to 16384 and -1.0 to -32768, while 1.0 would give 32768 and is
    // clamped to 32767, the largest 16-bit value.
    std::ranges::transform(samples, _samples.begin(), [](float sample) {
        // NaN becomes silence rather than an arbitrary integer.
        const float scaled = std::isnan(sample) ? 0.0f : std::clamp(sample * 32768.0f, -32768.0f, 32767.0f);
        return static_cast<std::int16_t>(std::lround(scaled));
    });
    _sampleRate = sampleRate;
    _channels = channels;
}

std::shared_ptr<const AudioClip> AudioClip::Streamed(int sampleRate, int channels, GeneratorFactory factory) {
    auto clip = std::make_shared<AudioClip>();
    if (NERILO_VERIFY(sampleRate > 0 && channels > 0 && factory)) {
        clip->_sampleRate = sampleRate;
        clip->_channels = channels;
        clip->_factory = std::move(factory);
    }
    // Bad arguments still give a non-null clip, left at its defaults.
    return clip;
}

std::unique_ptr<AudioGenerator> AudioClip::NewGenerator() const {
    return _factory ? _factory() : nullptr;
}

double AudioClip::Length() const {
    return IsStreamed() ? std::numeric_limits<double>::infinity()
                        : static_cast<double>(FrameCount()) / _sampleRate;
}

PendingAudioClip ReadyClip(std::shared_ptr<const AudioClip> clip) {
    std::promise<std::shared_ptr<const AudioClip>> promise;
    // The shared state outlives the local promise, so get() returns at once.
    promise.set_value(std::move(clip));
    return promise.get_future().share();
}

} // namespace engine
