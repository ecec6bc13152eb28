#pragma once

#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace engine {

/// One rendering of a streamed clip: a worker thread runs the clip's generator and keeps up to
/// AHEAD_SECONDS of sound made ahead in a ring; the mixer pulls frames from the ring as it plays them.
/// Only what is about to be heard is ever made, and the thread that pulls never waits or allocates. The
/// worker runs at a lowered priority (LowerThisThreadPriority), so a busy frame keeps its cores.
///
/// Made and destroyed on the main thread (destruction stops and joins the worker, which takes at most one
/// block's making). Pull is for one consumer thread at a time (the device thread or the mixer's caller).
class AudioStream {
public:
    /// Frames the generator makes per call.
    static constexpr std::size_t BLOCK_FRAMES = 256;
    /// Frames NextFrame pulls at once.
    static constexpr std::size_t CACHE_FRAMES = 64;
    /// Sound kept made ahead of the listener, in seconds of the clip.
    static constexpr double AHEAD_SECONDS = 0.5;

    /// Starts the worker on a fresh generator of `clip`, which must be streamed.
    explicit AudioStream(const AudioClip& clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] int Channels() const { return _channels; }

    /// Copies up to out.size() / Channels() frames that are made into `out` and returns how many it copied
    /// (fewer when the worker has not caught up). Never waits.
    std::size_t Pull(std::span<float> out);
    /// The next frame for the consumer into `frame` (its first two channels; a mono stream fills both),
    /// taken from a small cache that Pull refills. False, and nothing taken, when no frame is made yet.
    bool NextFrame(std::span<float, 2> frame);

private:
    void Work(const std::stop_token& stop);

    std::unique_ptr<AudioGenerator> _generator;
    int _sampleRate;
    int _channels;
    std::size_t _capacityFrames;
    std::vector<float> _ring;
    std::vector<float> _block;
    std::vector<float> _cache; ///< consumer side: frames pulled and not yet taken by NextFrame
    std::size_t _cacheAt = 0;
    std::size_t _cacheCount = 0;
    std::atomic<std::uint64_t> _written{0}; ///< frames the worker has put into the ring
    std::atomic<std::uint64_t> _read{0};    ///< frames the consumer has taken out
    std::atomic<std::uint32_t> _wake{0};    ///< bumped to wake the worker: something was pulled, or stop
    std::jthread _worker;
};

} // namespace engine
