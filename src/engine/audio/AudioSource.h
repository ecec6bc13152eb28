#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Component.h"

namespace engine {

/// The audio player of a scene object: a component that owns one AudioPlayer on a mixer. The player stops
/// (its voices fade out) when the component goes away. The mixer must outlive the component.
class AudioSource : public Component {
public:
    /// A stopped player on `mixer` (the process-wide mixer unless told otherwise).
    explicit AudioSource(AudioMixer& mixer = AudioMixer::Shared()) : _player(mixer) {}

    [[nodiscard]] AudioPlayer& player() { return _player; }
    [[nodiscard]] const AudioPlayer& player() const { return _player; }

private:
    AudioPlayer _player;
};

} // namespace engine
