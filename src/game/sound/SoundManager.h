#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "game/sound/SoundType.h"

#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

/// Plays the system's sounds. Each type has at most two players, made on first use and kept for the run:
/// a one-shot player (key "se" + name) whose sounds overlap, and an exclusive player (key "se" + name +
/// "exclusive") for music and the water sound, which a second request never restarts.
class SoundManager : public engine::Component {
public:
    /// Records itself as `instance`. Players are made on `mixer`, which must outlive them.
    explicit SoundManager(engine::AudioMixer& mixer = engine::AudioMixer::Shared());
    ~SoundManager() override;

    /// The component made last (nullptr before one is made or after it is gone).
    static SoundManager* instance() { return _instance; }

    /// Clip of each type, indexed by the type's value (0..9); the scene fills it. A clip still in the making
    /// is not waited for: playing it logs a warning and plays nothing.
    std::vector<engine::PendingAudioClip> audioClipList;

    /// Plays `type` at `volume`. One-shot: on top of what its player plays; returns 0. Exclusive: unless its
    /// player already plays, starts the clip at `time` seconds with looping `loop` and returns the clip's
    /// length in seconds (infinite for the streamed music and water, which start at their beginning); when
    /// it plays already only the volume changes and 0 is returned. A value that is no SoundType is logged
    /// as an error and plays nothing.
    float Play(SoundType type, bool exclusive, float volume, bool loop, float time);
    /// The same by name, ignoring case, with `time` 0; "NULL" and unknown names play nothing and return 0.
    float Play(std::string_view type_str, bool exclusive, float volume, bool loop);

    /// Stops the exclusive player of `type` if it exists; one-shots are never stopped.
    static void Stop(SoundType type);
    /// The same by name, ignoring case; "NULL" and unknown names do nothing.
    static void Stop(std::string_view type_str);
    /// Stops every exclusive player: all music and the water sound.
    static void StopAll();
    /// Whether the exclusive player of `type` exists and plays. Makes no player.
    static bool isPlaying(SoundType type);
    /// The exclusive player of `type`, or nullptr when it has not been made.
    static engine::AudioSource* FindAudioSource(SoundType type);

private:
    engine::AudioSource& SourceFor(SoundType type, bool exclusive);

    static inline SoundManager* _instance = nullptr;
    engine::AudioMixer& _mixer;
};

} // namespace game
