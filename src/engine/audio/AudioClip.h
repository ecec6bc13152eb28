#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// An immutable piece of sound: interleaved float samples (nominally -1..1) with their sample rate and
/// channel count (1 = mono, 2 = stereo; more channels are kept, only the first two are heard).
/// Shared between players and the mixer through std::shared_ptr<const AudioClip>; safe to read from any
/// thread once made.
class AudioClip {
public:
    /// An empty clip: no frames, 48 kHz mono.
    AudioClip() = default;
    /// Takes the interleaved samples. A sample rate below 1, a channel count below 1 or a sample count that
    /// is not a multiple of the channel count is a programmer error: the clip is then empty.
    AudioClip(std::vector<float> samples, int sampleRate, int channels);

    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] int Channels() const { return _channels; }
    /// Number of frames (one sample per channel each).
    [[nodiscard]] std::size_t FrameCount() const {
        return _samples.size() / static_cast<std::size_t>(_channels);
    }
    /// Length in seconds.
    [[nodiscard]] double Length() const { return static_cast<double>(FrameCount()) / _sampleRate; }
    /// All samples, interleaved by frame.
    [[nodiscard]] std::span<const float> Samples() const { return _samples; }
    /// The sample of `channel` in `frame`; both must be in range.
    [[nodiscard]] float Sample(std::size_t frame, int channel) const {
        return _samples[frame * static_cast<std::size_t>(_channels) + static_cast<std::size_t>(channel)];
    }

private:
    std::vector<float> _samples;
    int _sampleRate = 48000;
    int _channels = 1;
};

/// A clip that may still be in the making on another thread (procedural sounds); get() waits for it.
using PendingAudioClip = std::shared_future<std::shared_ptr<const AudioClip>>;

/// A pending clip that is already there.
[[nodiscard]] PendingAudioClip ReadyClip(std::shared_ptr<const AudioClip> clip);

} // namespace engine
