/*
 * Mixes the voices of all players, either into a buffer or, for Advance, only in time. Player
 * calls change slots under the mutex; Render and Advance take the same mutex and go through
 * MixAll, which sends sampled voices to MixVoice and streamed ones to MixStream. A voice that is
 * stopped or replaced moves to a shared fading pool, so its player slot is free at once while the
 * sound dies away. The private helpers from FadeOut on do not lock: their callers must already
 * hold the mutex, which is not recursive.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The rate is a divisor in the step and ramp calculations and the channel count one in Render, so
// neither may ever be zero.
bool IsValid(AudioFormat format) {
    return format.sampleRate > 0 && (format.channels == 1 || format.channels == 2);
}

float Clamp01(float value) {
    // NaN becomes 0 as well: a broken volume must not poison the whole mix.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

} // namespace

// An invalid format is replaced by the default before the check reports it, so the mixer is usable
// either way.
AudioMixer::AudioMixer(AudioFormat format) : _format(IsValid(format) ? format : AudioFormat{}) {
    NERILO_VERIFY(IsValid(format));
    // Room for every player the app makes, so that adding one never reallocates while the device thread
    // waits on the lock.
    _players.reserve(64);
}

AudioMixer::~AudioMixer() = default;

AudioMixer& AudioMixer::Shared() {
    static AudioMixer mixer;
    return mixer;
}

AudioFormat AudioMixer::Format() const {
    std::lock_guard lock(_mutex);
    return _format;
}

void AudioMixer::SetFormat(AudioFormat format) {
    if (!NERILO_VERIFY(IsValid(format))) {
        return;
    }
    std::lock_guard lock(_mutex);
    _format = format;
    // The remainder is a fraction of a frame at the old rate and means nothing at the new one.
    _advanceRemainder = 0.0;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _masterVolume = Clamp01(volume);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(_mutex);
    return _masterVolume;
}

void AudioMixer::Render(std::span<float> out) {
    std::lock_guard lock(_mutex);
    // Voices add to the buffer, so it must start at zero. Clearing before the size check also
    // means that a rejected buffer plays as silence.
    std::fill(out.begin(), out.end(), 0.0f);
    const auto channels = static_cast<std::size_t>(_format.channels);
    if (!NERILO_VERIFY(out.size() % channels == 0)) {
        return;
    }
    MixAll(out.data(), out.size() / channels);
    // Clamping waits until all voices are summed, so a loud voice and an opposite one can still
    // cancel out.
    for (float& sample : out) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) {
        return;
    }
    std::lock_guard lock(_mutex);
    // At 48000 Hz, 0.0167 s is 801.6 frames: 801 are advanced and 0.6 is kept, so the next equal
    // call reaches 802.2 and advances 802. Without the carry, positions would drift behind real
    // time.
    const double frames = seconds * _format.sampleRate + _advanceRemainder;
    const double whole = std::floor(frames);
    _advanceRemainder = frames - whole;
    MixAll(nullptr, static_cast<std::size_t>(whole));
}

std::size_t AudioMixer::ActiveVoiceCount() const {
    std::lock_guard lock(_mutex);
    const auto active = [](const Voice& voice) { return voice.active; };
    auto count = static_cast<std::size_t>(std::ranges::count_if(_fading, active));
    for (const Player& player : _players) {
        count += player.main.active ? 1 : 0;
        count += static_cast<std::size_t>(std::ranges::count_if(player.oneShots, active));
    }
    return count;
}

std::size_t AudioMixer::CreatePlayer() {
    std::lock_guard lock(_mutex);
    // Slots are indices, not pointers, so they stay valid when the vector grows. Freed slots are
    // reused first.
    std::size_t slot = _players.size();
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        _players.emplace_back();
    }
    Player& player = _players[slot];
    player = Player{};
    player.used = true;
    return slot;
}

void AudioMixer::DestroyPlayer(std::size_t slot) {
    std::lock_guard lock(_mutex);
    ReleaseEnded();
    Player& player = _players[slot];
    // The voices are copied to the fading pool before the slot is cleared, so the sound outlives
    // its player for the length of the fade. The cleared slot has `used` false, and MixAll skips
    // it.
    FadeOut(player.main);
    for (Voice& voice : player.oneShots) {
        FadeOut(voice);
    }
    player = Player{};
    _freeSlots.push_back(slot);
}

void AudioMixer::SetClip(std::size_t slot, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(_mutex);
    ReleaseEnded();
    Player& player = _players[slot];
    FadeOut(player.main);
    // The fresh voice starts at position zero and is inactive: a new clip does not sound until
    // Play, even if the old one was playing.
    player.main = Voice{};
    player.clip = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioMixer::Clip(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    return _players[slot].clip;
}

void AudioMixer::SetVolume(std::size_t slot, float volume) {
    std::lock_guard lock(_mutex);
    _players[slot].volume = Clamp01(volume);
}

float AudioMixer::Volume(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    return _players[slot].volume;
}

void AudioMixer::SetLoop(std::size_t slot, bool loop) {
    std::lock_guard lock(_mutex);
    _players[slot].loop = loop;
    // The player's flag is the setting for the next Play; the voice's copy is what MixVoice reads,
    // so a change also reaches a sound that is already playing.
    _players[slot].main.loop = loop;
}

bool AudioMixer::Loop(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    return _players[slot].loop;
}

void AudioMixer::SetPosition(std::size_t slot, double seconds) {
    std::lock_guard lock(_mutex);
    Player& player = _players[slot];
    // A stream always starts at its beginning.
    if (player.clip == nullptr || player.clip->IsStreamed() || !(seconds > 0.0)) {
        player.main.position = 0.0;
        return;
    }
    const double frames = seconds * player.clip->SampleRate();
    // The limit is one past the last frame. Starting there, a looping clip wraps to its first
    // frame and any other ends at once.
    player.main.position = std::min(frames, static_cast<double>(player.clip->FrameCount()));
}

double AudioMixer::Position(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    const Player& player = _players[slot];
    return player.clip == nullptr ? 0.0 : player.main.position / player.clip->SampleRate();
}

bool AudioMixer::Play(std::size_t slot, std::shared_ptr<AudioStream> stream) {
    std::lock_guard lock(_mutex);
    ReleaseEnded();
    Player& player = _players[slot];
    if (player.clip == nullptr || (player.clip->IsStreamed() && stream == nullptr)) {
        return false;
    }
    // A running voice is left as it is, not restarted; a stream passed in is then let go with the
    // argument.
    if (player.main.active) {
        return true;
    }
    player.main.clip = player.clip;
    if (player.clip->IsStreamed()) {
        player.main.stream = std::move(stream);
        player.main.position = 0.0;
        // At 1.0 the first rendered frame must pull from the stream. The two source frames start
        // as silence, so the sound rises from zero over one source frame.
        player.main.between = 1.0;
        player.main.previous = {};
        player.main.next = {};
    }
    player.main.loop = player.loop;
    player.main.volumeScale = 1.0f;
    player.main.stopping = false;
    player.main.active = true;
    // A clip starts at its own first sample, so it needs no ramp; a start in the middle fades in to avoid
    // a step.
    player.main.gain = player.main.position > 0.0 ? 0.0f : player.volume * _masterVolume;
    return true;
}

void AudioMixer::Stop(std::size_t slot) {
    std::lock_guard lock(_mutex);
    ReleaseEnded();
    Player& player = _players[slot];
    // The fading copy takes the current position with it, so the tail goes on from there while the
    // player's own voice rewinds. IsPlaying is false right away, though ActiveVoiceCount still
    // counts the tail.
    FadeOut(player.main);
    player.main.position = 0.0;
    for (Voice& voice : player.oneShots) {
        FadeOut(voice);
    }
}

bool AudioMixer::IsPlaying(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    const Player& player = _players[slot];
    return player.main.active ||
           std::ranges::any_of(player.oneShots, [](const Voice& voice) { return voice.active; });
}

bool AudioMixer::IsClipPlaying(std::size_t slot) const {
    std::lock_guard lock(_mutex);
    return _players[slot].main.active;
}

bool AudioMixer::PlayOneShot(std::size_t slot, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    std::lock_guard lock(_mutex);
    ReleaseEnded();
    Player& player = _players[slot];
    auto free = std::ranges::find_if(player.oneShots, [](const Voice& voice) { return !voice.active; });
    if (free == player.oneShots.end()) {
        // With all slots busy, the lowest start number marks the oldest voice. It moves to the
        // fading pool, which frees its slot for the new sound.
        free = std::ranges::min_element(player.oneShots, {}, &Voice::started);
        FadeOut(*free);
    }
    Voice& voice = *free;
    voice = Voice{};
    voice.clip = std::move(clip);
    voice.volumeScale = std::max(volumeScale, 0.0f);
    // The gain starts at its target instead of ramping up, so the attack of a short sound is not
    // softened.
    voice.gain = player.volume * voice.volumeScale * _masterVolume;
    voice.active = true;
    voice.started = ++_startCount;
    return true;
}

void AudioMixer::FadeOut(Voice& voice) {
    if (voice.active) {
        auto slot = std::ranges::find_if(_fading, [](const Voice& fading) { return !fading.active; });
        if (slot == _fading.end()) {
            // With the pool full, the voice with the lowest gain is overwritten, where a cut is
            // least audible.
            slot = std::ranges::min_element(_fading, {}, &Voice::gain);
        }
        *slot = voice;
        slot->stopping = true;
    }
    // The original is switched off after the copy, or both would be mixed. Its position is left
    // alone, so callers reset that themselves.
    voice.active = false;
    voice.clip.reset();
    voice.stream.reset();
}

void AudioMixer::ReleaseEnded() {
    // Ended voices keep their clip and stream so that the device thread never frees them; here, on the
    // main thread, they are let go (a stream's worker stops with it).
    const auto release = [](Voice& voice) {
        if (!voice.active) {
            voice.clip.reset();
            voice.stream.reset();
        }
    };
    std::ranges::for_each(_fading, release);
    for (Player& player : _players) {
        release(player.main);
        std::ranges::for_each(player.oneShots, release);
    }
}

float AudioMixer::RampStep(const Voice& voice) const {
    // At 48000 Hz the short ramp covers 240 frames for a full change from 0 to 1, and the stream
    // fade 14400. The step is fixed, so a fade from gain 0.5 takes half as long. A stream's volume
    // changes still use the short ramp; only its stopping is slow.
    const double seconds = voice.stopping && voice.stream != nullptr ? STREAM_FADE_SECONDS : RAMP_SECONDS;
    return static_cast<float>(1.0 / (seconds * _format.sampleRate));
}

void AudioMixer::MixAll(float* out, std::size_t frames) {
    for (Player& player : _players) {
        if (!player.used) {
            continue;
        }
        // Worked out anew for each block, so a changed volume becomes the target that the voices
        // ramp toward in the next one.
        const float gain = player.volume * _masterVolume;
        if (player.main.active) {
            if (player.main.stream != nullptr) {
                MixStream(player.main, gain, out, frames);
            } else {
                MixVoice(player.main, gain, out, frames);
            }
        }
        for (Voice& voice : player.oneShots) {
            if (voice.active) {
                MixVoice(voice, gain * voice.volumeScale, out, frames);
            }
        }
    }
    for (Voice& voice : _fading) {
        if (voice.active && voice.stream != nullptr) {
            // A target of zero makes the pool's voices fade, whatever their former player's volume
            // is now.
            MixStream(voice, 0.0f, out, frames);
        } else if (voice.active) {
            MixVoice(voice, 0.0f, out, frames);
        }
    }
}

void AudioMixer::MixVoice(Voice& voice, float targetGain, float* out, std::size_t frames) const {
    const AudioClip& clip = *voice.clip;
    const std::size_t count = clip.FrameCount();
    const auto length = static_cast<double>(count);
    // Clip frames per output frame: a 24000 Hz clip at 48000 Hz output moves by 0.5, so every
    // second output frame lies between two samples.
    const double step = static_cast<double>(clip.SampleRate()) / _format.sampleRate;
    const float rampStep = RampStep(voice);
    const bool fadingOut = voice.stopping;
    // An empty clip ends before anything is read, which also keeps a zero length out of the fmod
    // calls below.
    bool ended = count == 0;

    if (out == nullptr && !ended) {
        // Advancing without output: the same end, loop and ramp results as rendering, in one step.
        const float rampTotal = rampStep * static_cast<float>(frames);
        voice.gain = voice.gain < targetGain ? std::min(targetGain, voice.gain + rampTotal)
                                             : std::max(targetGain, voice.gain - rampTotal);
        voice.position += step * static_cast<double>(frames);
        if (voice.position >= length) {
            if (voice.loop) {
                voice.position = std::fmod(voice.position, length);
            } else {
                ended = true;
            }
        }
        ended = ended || (fadingOut && voice.gain <= 0.0f);
        // Skips the sample loop, which would write through the null buffer, but still reaches the
        // shared ending code.
        frames = 0;
    }

    const int clipChannels = clip.Channels();
    const bool stereoOut = _format.channels == 2;
    for (std::size_t frame = 0; frame < frames && !ended; ++frame) {
        if (voice.position >= length) {
            if (!voice.loop) {
                ended = true;
                break;
            }
            // The remainder, not zero, keeps the loop in time: at position 10.5 in a 10-frame clip
            // it continues at 0.5. It also copes with a step longer than the whole clip.
            voice.position = std::fmod(voice.position, length);
        }
        const auto first = static_cast<std::size_t>(voice.position);
        // At position 10.25 the result is a quarter of the way from frame 10 to frame 11: samples
        // 0.4 and 0.8 give 0.5.
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(first));
        std::size_t next = first + 1;
        // Past the last frame a looping clip continues with its first; one that ends falls to silence.
        const bool hasNext = next < count || voice.loop;
        // Keeps the index in range; when the clip does not loop, `hasNext` is false and this frame
        // is not read.
        if (next >= count) {
            next = 0;
        }
        const auto interpolate = [&](int channel) {
            const float a = clip.Sample(first, channel);
            const float b = hasNext ? clip.Sample(next, channel) : 0.0f;
            return a + (b - a) * fraction;
        };
        const float left = interpolate(0);
        const float right = clipChannels > 1 ? interpolate(1) : left;

        if (voice.gain < targetGain) {
            voice.gain = std::min(targetGain, voice.gain + rampStep);
        } else if (voice.gain > targetGain) {
            voice.gain = std::max(targetGain, voice.gain - rampStep);
        }
        if (stereoOut) {
            out[2 * frame] += left * voice.gain;
            out[2 * frame + 1] += right * voice.gain;
        } else {
            // Mono output takes the average of both sides, so a mono clip keeps its level.
            out[frame] += 0.5f * (left + right) * voice.gain;
        }
        voice.position += step;
        // Only a stopping voice ends at zero gain; one whose volume is merely 0 plays on unheard
        // and keeps its place.
        if (fadingOut && voice.gain <= 0.0f) {
            ended = true;
        }
    }

    if (ended) {
        // The clip pointer stays set for ReleaseEnded to drop. Position zero makes the next Play
        // start from the beginning.
        voice.active = false;
        voice.position = 0.0;
    }
}

} // namespace engine

namespace engine {

// Unlike MixVoice, this has no length or loop to check: the voice ends only by fading out. Source
// frames arrive in order and cannot be looked up by position, so the two around the output are
// kept in the voice between calls.
void AudioMixer::MixStream(Voice& voice, float targetGain, float* out, std::size_t frames) const {
    const double step = static_cast<double>(voice.clip->SampleRate()) / _format.sampleRate;
    const float rampStep = RampStep(voice);
    const auto towardTarget = [&](float gain, float change) {
        return gain < targetGain ? std::min(targetGain, gain + change) : std::max(targetGain, gain - change);
    };
    if (out == nullptr) {
        // Nobody hears this time: the position moves on, and nothing is pulled that would have to be made.
        voice.gain = towardTarget(voice.gain, rampStep * static_cast<float>(frames));
        // `between` and the two held frames stay untouched, so a later Render continues with the
        // next unheard frame although the position has moved on.
        voice.position += step * static_cast<double>(frames);
        if (voice.stopping && voice.gain <= 0.0f) {
            voice.active = false;
        }
        return;
    }
    const bool stereoOut = _format.channels == 2;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // A loop, because a step above 1 may need several source frames: a 48000 Hz stream at
        // 24000 Hz output pulls two per output frame.
        while (voice.between >= 1.0) {
            std::array<float, 2> incoming{};
            // Returning leaves `between` at 1 or more, so the next Render asks for the same frame
            // again. Gain and position wait too, and what other voices have added to the buffer
            // remains.
            if (!voice.stream->NextFrame(incoming)) {
                // The worker has not caught up: silence until it has, then the sound goes on from there.
                return;
            }
            voice.previous = voice.next;
            voice.next = incoming;
            // Subtracting 1 keeps the fraction: with a step of 0.75, `between` goes from 0.75 to
            // 1.5, and after one pull the output lies at 0.5.
            voice.between -= 1.0;
            voice.position += 1.0;
        }
        const auto fraction = static_cast<float>(voice.between);
        const float left = voice.previous[0] + (voice.next[0] - voice.previous[0]) * fraction;
        const float right = voice.previous[1] + (voice.next[1] - voice.previous[1]) * fraction;
        voice.gain = towardTarget(voice.gain, rampStep);
        if (stereoOut) {
            out[2 * frame] += left * voice.gain;
            out[2 * frame + 1] += right * voice.gain;
        } else {
            out[frame] += 0.5f * (left + right) * voice.gain;
        }
        voice.between += step;
        // Ends the voice in the middle of a block; the stream is kept until ReleaseEnded, so it is
        // not destroyed on the device thread.
        if (voice.stopping && voice.gain <= 0.0f) {
            voice.active = false;
            return;
        }
    }
}

} // namespace engine
