#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// Makes the sound of a streamed clip as it plays, a block at a time. One generator serves one rendering
/// from its start; it is called on that rendering's worker thread only, never on the main or device thread.
class AudioGenerator {
public:
    virtual ~AudioGenerator() = default;
    /// Writes the next frames into `out`: interleaved, the clip's channel count per frame, nominally -1..1.
    virtual void Generate(std::span<float> out) = 0;
};

/// An immutable piece of sound with its sample rate and channel count (1 = mono, 2 = stereo; more channels
/// are kept, only the first two are heard). Either sampled (16-bit samples held in memory) or streamed (an
/// endless sound made as it plays by a fresh AudioGenerator for every start). Shared between players and
/// the mixer through std::shared_ptr<const AudioClip>; safe to read from any thread once made.
class AudioClip {
public:
    /// Makes the generator of one rendering; called on the main thread when a player starts the clip.
    using GeneratorFactory = std::function<std::unique_ptr<AudioGenerator>()>;

    /// An empty sampled clip: no frames, 48 kHz mono.
    AudioClip() = default;
    /// Takes interleaved float samples and keeps them as 16-bit (values beyond -1..1 are clamped; steps of
    /// 2^-15 are exact). A sample rate below 1, a channel count below 1 or a sample count that is not a
    /// multiple of the channel count is a programmer error: the clip is then empty.
    AudioClip(const std::vector<float>& samples, int sampleRate, int channels);
    /// A streamed clip: endless, every start renders it anew from `factory`'s generator. An invalid rate or
    /// channel count or an empty factory is a programmer error: the clip is then an empty sampled one.
    [[nodiscard]] static std::shared_ptr<const AudioClip> Streamed(int sampleRate, int channels,
                                                                   GeneratorFactory factory);

    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] int Channels() const { return _channels; }
    [[nodiscard]] bool IsStreamed() const { return static_cast<bool>(_factory); }
    /// A fresh generator for one rendering of a streamed clip; nullptr for a sampled one.
    [[nodiscard]] std::unique_ptr<AudioGenerator> NewGenerator() const;
    /// Number of frames (one sample per channel each); 0 for a streamed clip.
    [[nodiscard]] std::size_t FrameCount() const {
        return _samples.size() / static_cast<std::size_t>(_channels);
    }
    /// Length in seconds; infinite for a streamed clip.
    [[nodiscard]] double Length() const;
    /// The sample of `channel` in `frame` as a float (-1..1); both must be in range.
    [[nodiscard]] float Sample(std::size_t frame, int channel) const {
        return static_cast<float>(_samples[frame * static_cast<std::size_t>(_channels) +
                                           static_cast<std::size_t>(channel)]) *
               (1.0f / 32768.0f);
    }

private:
    std::vector<std::int16_t> _samples;
    GeneratorFactory _factory;
    int _sampleRate = 48000;
    int _channels = 1;
};

/// A clip that may still be in the making on another thread (procedural sounds); get() waits for it.
using PendingAudioClip = std::shared_future<std::shared_ptr<const AudioClip>>;

/// A pending clip that is already there.
[[nodiscard]] PendingAudioClip ReadyClip(std::shared_ptr<const AudioClip> clip);

} // namespace engine
