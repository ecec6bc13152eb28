#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <memory>

namespace engine {

class AudioMixer;

/// One player of sound on a mixer, the engine's "audio source": a clip with volume, looping and position
/// that plays and stops, plus one-shot sounds that play on top of it and of each other. Move-only; the
/// player stops and frees its voices when destroyed. Main thread.
class AudioPlayer {
public:
    /// A player attached to no mixer: every call does nothing (and logs an error).
    AudioPlayer() = default;
    /// A stopped player on `mixer`, with no clip, volume 1, no looping.
    explicit AudioPlayer(AudioMixer& mixer);
    ~AudioPlayer();
    AudioPlayer(AudioPlayer&& other) noexcept;
    AudioPlayer& operator=(AudioPlayer&& other) noexcept;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    [[nodiscard]] bool IsAttached() const { return _mixer != nullptr; }

    /// Sets the clip Play starts. Stops the clip that was playing and moves the position to 0; one-shots
    /// play on.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] std::shared_ptr<const AudioClip> Clip() const;
    /// Volume of the player, 0..1 (clamped), for its clip and its one-shots alike, also those playing.
    void SetVolume(float volume);
    [[nodiscard]] float Volume() const;
    /// Whether the clip starts again at its end (one-shots never loop). May change while playing.
    void SetLoop(bool loop);
    [[nodiscard]] bool Loop() const;
    /// Position in the clip in seconds, clamped to the clip's length. Stopped players keep it for Play;
    /// Stop and the end of a clip that does not loop put it back to 0.
    void SetPosition(double seconds);
    [[nodiscard]] double Position() const;

    /// Starts the clip at Position(). A player already playing its clip plays on unchanged. Without a clip
    /// it logs a warning, plays nothing and returns false.
    bool Play();
    /// Stops the clip and every one-shot (each fades out over AudioMixer::RAMP_SECONDS) and moves the
    /// position to 0.
    void Stop();
    /// True while the clip plays or any one-shot still sounds.
    [[nodiscard]] bool IsPlaying() const;
    /// Plays `clip` once from its start, on top of whatever the player plays, at Volume() * volumeScale.
    /// One-shots of a player overlap (up to AudioMixer::MAX_ONE_SHOTS). A null clip logs a warning and
    /// returns false.
    bool PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

private:
    AudioMixer* _mixer = nullptr;
    std::size_t _slot = 0;
};

} // namespace engine
