/*
 * Renders a clip on a worker thread into a ring of samples that one consumer thread empties. Work
 * makes a block whenever a whole one fits and sleeps on _wake otherwise; Pull copies frames out
 * and wakes it. _written and _read count frames and only grow, so their difference is the fill
 * level and their remainder by the capacity is the place in the ring. Each side stores just its
 * own counter, which is why no lock is needed.
 */
#include "engine/audio/AudioStream.h"

#include "engine/core/Assert.h"
#include "engine/core/ThreadPriority.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioStream::AudioStream(const AudioClip& clip)
    : _generator(clip.NewGenerator()), _sampleRate(clip.SampleRate()), _channels(clip.Channels()) {
    NERILO_VERIFY(_generator != nullptr);
    // Rounds up to whole blocks, with at least two: at 48000 Hz, 0.5 * 48000 / 256 = 93.75 gives
    // 94 blocks, or 24064 frames.
    const auto ahead = static_cast<std::size_t>(std::ceil(AHEAD_SECONDS * _sampleRate / BLOCK_FRAMES));
    _capacityFrames = std::max<std::size_t>(2, ahead) * BLOCK_FRAMES;
    const auto channels = static_cast<std::size_t>(_channels);
    _ring.resize(_capacityFrames * channels);
    _block.resize(BLOCK_FRAMES * channels);
    _cache.resize(CACHE_FRAMES * channels);
    if (_generator != nullptr) {
        // Started last, because Work uses the buffers sized above.
        _worker = std::jthread([this](const std::stop_token& stop) { Work(stop); });
    }
}

AudioStream::~AudioStream() {
    if (_worker.joinable()) {
        _worker.request_stop();
        _wake.fetch_add(1);
        _wake.notify_one();
        _worker.join();
    }
}

void AudioStream::Work(const std::stop_token& stop) {
    // The ring holds half a second made ahead, so the making can yield to the frame for that long.
    LowerThisThreadPriority();
    const auto channels = static_cast<std::size_t>(_channels);
    while (!stop.stop_requested()) {
        // Read before the counters: if Pull frees room after they are read, _wake has changed and
        // the wait below returns at once.
        const std::uint32_t wake = _wake.load();
        const std::uint64_t written = _written.load(std::memory_order_relaxed);
        const std::uint64_t read = _read.load(std::memory_order_acquire);
        if (written - read + BLOCK_FRAMES > _capacityFrames) {
            // Full: sleep until the consumer takes frames or the stream is stopped.
            _wake.wait(wake);
            continue;
        }
        _generator->Generate(_block);
        // The capacity is a whole number of blocks, so a block never wraps round the ring's end.
        const std::size_t start = static_cast<std::size_t>(written % _capacityFrames) * channels;
        std::ranges::copy(_block, _ring.begin() + static_cast<std::ptrdiff_t>(start));
        _written.store(written + BLOCK_FRAMES, std::memory_order_release);
    }
}

std::size_t AudioStream::Pull(std::span<float> out) {
    const auto channels = static_cast<std::size_t>(_channels);
    const std::uint64_t read = _read.load(std::memory_order_relaxed);
    const std::uint64_t written = _written.load(std::memory_order_acquire);
    const auto frames =
        static_cast<std::size_t>(std::min<std::uint64_t>(written - read, out.size() / channels));
    for (std::size_t done = 0; done < frames;) {
        const auto at = static_cast<std::size_t>((read + done) % _capacityFrames);
        // Stops at the ring's end: with 24064 frames of capacity, 100 frames from place 24000 are
        // copied as 64, then 36 from the start.
        const std::size_t run = std::min(frames - done, _capacityFrames - at);
        std::copy_n(_ring.begin() + static_cast<std::ptrdiff_t>(at * channels), run * channels,
                    out.begin() + static_cast<std::ptrdiff_t>(done * channels));
        done += run;
    }
    if (frames > 0) {
        // Published after the copy, since the worker may overwrite these frames as soon as it sees
        // the new count.
        _read.store(read + frames, std::memory_order_release);
        _wake.fetch_add(1);
        _wake.notify_one();
    }
    return frames;
}

bool AudioStream::NextFrame(std::span<float, 2> frame) {
    // Cached frames are older than those left in the ring, so calling Pull directly in between
    // would play sound out of order.
    if (_cacheAt == _cacheCount) {
        _cacheCount = Pull(_cache);
        _cacheAt = 0;
        if (_cacheCount == 0) {
            return false;
        }
    }
    const auto channels = static_cast<std::size_t>(_channels);
    const float* at = _cache.data() + _cacheAt * channels;
    frame[0] = at[0];
    frame[1] = channels > 1 ? at[1] : at[0];
    ++_cacheAt;
    return true;
}

} // namespace engine
