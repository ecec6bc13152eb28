#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

/// Output format of a mixer: frames per second and interleaved channels (1 or 2).
struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;
};

/// The software mixing core: sums every playing voice of every player into an output buffer, with the
/// master volume applied last. It knows no device: the device backend's callback calls Render, and without a
/// device the frame loop calls Advance so positions and is-playing still follow real time.
///
/// Players (AudioPlayer) are made on a mixer and must not outlive it. Every public call is thread-safe: one
/// mutex guards all state, so the device thread may render while the main thread starts and stops sounds.
/// Main-thread calls hold the lock only for a few field writes. Render and Advance neither allocate nor
/// free: voices live in fixed slots, and a finished voice keeps its clip until the main thread reuses
/// the slot, so the last reference to a clip is never dropped on the device thread.
///
/// Clips of any sample rate are resampled (linear interpolation); mono clips play on both channels. Volume
/// changes and stops ramp over AudioMixer::RAMP_SECONDS so they never click; a streamed clip (music, the
/// water) fades out over STREAM_FADE_SECONDS instead. The summed output is clamped to -1..1.
///
/// A streamed clip plays from an AudioStream that its player starts; Render pulls what the stream's worker
/// has made and plays silence where it has not caught up (the stream resumes there, nothing is skipped).
/// Advance moves a stream's position without pulling, so nothing is made for time that nobody hears.
/// Streams of voices that have ended are let go by the next call from the main thread.
class AudioMixer {
public:
    /// Length of the gain ramp that smooths volume changes and stops, in seconds.
    static constexpr double RAMP_SECONDS = 0.005;
    /// One-shot voices a player holds at once; a further one fades the oldest out.
    static constexpr std::size_t MAX_ONE_SHOTS = 8;
    /// Stopped voices that may fade out at once; past that the quietest is cut.
    static constexpr std::size_t MAX_FADING = 32;
    /// Fade of a streamed clip that stops or is replaced, in seconds: a track switched in the options
    /// gives way softly instead of being cut.
    static constexpr double STREAM_FADE_SECONDS = 0.3;

    explicit AudioMixer(AudioFormat format = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The process-wide mixer that the engine's audio players use (48 kHz stereo until a device says
    /// otherwise). Lives until the process ends.
    static AudioMixer& Shared();

    [[nodiscard]] AudioFormat Format() const;
    /// Changes the output format (the device opened with another rate). Positions are kept in clip time,
    /// so playing sounds go on where they are. An invalid format is a programmer error and is ignored.
    void SetFormat(AudioFormat format);

    /// Master output volume, 0..1 (values outside are clamped), applied to everything. 1 at start.
    void SetMasterVolume(float volume);
    [[nodiscard]] float MasterVolume() const;

    /// Mixes the next frames into `out` (interleaved, Format().channels per frame; its size must be a
    /// multiple of the channel count) and advances every voice by as many frames. `out` is overwritten.
    void Render(std::span<float> out);
    /// Advances every voice by `seconds` of output time without producing samples: the same state changes
    /// as Render (ends of one-shots, loops, positions). Fractions of a frame carry over to the next call.
    void Advance(double seconds);

    /// Voices that sound right now: playing players' main voices, one-shots and fading stops.
    [[nodiscard]] std::size_t ActiveVoiceCount() const;

private:
    friend class AudioPlayer;

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioStream> stream; ///< the rendering of a streamed clip
        double position = 0.0;               ///< in clip frames (for a stream: frames played so far)
        double between = 1.0;                ///< stream: where the output lies from `previous` to `next`
        std::array<float, 2> previous{};     ///< stream: the two source frames around the output
        std::array<float, 2> next{};
        float gain = 0.0f; ///< gain applied last, ramps toward the target
        float volumeScale = 1.0f;
        bool loop = false;
        bool active = false;
        bool stopping = false;          ///< fades to silence, then ends
        unsigned long long started = 0; ///< start order, to find the oldest one-shot
    };

    struct Player {
        bool used = false;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        bool loop = false;
        Voice main;
        std::array<Voice, MAX_ONE_SHOTS> oneShots;
    };

    // Player operations, called by AudioPlayer with the slot it owns.
    std::size_t CreatePlayer();
    void DestroyPlayer(std::size_t slot);
    void SetClip(std::size_t slot, std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] std::shared_ptr<const AudioClip> Clip(std::size_t slot) const;
    void SetVolume(std::size_t slot, float volume);
    [[nodiscard]] float Volume(std::size_t slot) const;
    void SetLoop(std::size_t slot, bool loop);
    [[nodiscard]] bool Loop(std::size_t slot) const;
    void SetPosition(std::size_t slot, double seconds);
    [[nodiscard]] double Position(std::size_t slot) const;
    bool Play(std::size_t slot, std::shared_ptr<AudioStream> stream);
    void Stop(std::size_t slot);
    [[nodiscard]] bool IsPlaying(std::size_t slot) const;
    [[nodiscard]] bool IsClipPlaying(std::size_t slot) const;
    bool PlayOneShot(std::size_t slot, std::shared_ptr<const AudioClip> clip, float volumeScale);

    void FadeOut(Voice& voice);
    void ReleaseEnded();
    void MixAll(float* out, std::size_t frames);
    void MixVoice(Voice& voice, float targetGain, float* out, std::size_t frames) const;
    void MixStream(Voice& voice, float targetGain, float* out, std::size_t frames) const;
    [[nodiscard]] float RampStep(const Voice& voice) const;

    mutable std::mutex _mutex;
    AudioFormat _format;
    float _masterVolume = 1.0f;
    double _advanceRemainder = 0.0;
    std::vector<Player> _players;
    std::vector<std::size_t> _freeSlots;
    std::array<Voice, MAX_FADING> _fading;
    unsigned long long _startCount = 0;
};

} // namespace engine
