/*
 * Forwards playback calls to the mixer, which keeps the clip, volume and position under a slot
 * number; the player itself holds just the mixer pointer and that slot. A null _mixer marks a
 * player that is unattached or moved from. Setters and playing calls then fail NERILO_VERIFY,
 * which asserts in debug builds and logs in release, while getters quietly return null, zero or
 * false. Play does more than forward: it makes the AudioStream a streamed clip needs.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <utility>

namespace engine {

namespace {
constexpr const char* TAG = "Audio";
} // namespace

// The mixer is kept by pointer and called again on destruction, so it must outlive the player.
AudioPlayer::AudioPlayer(AudioMixer& mixer) : _mixer(&mixer), _slot(mixer.CreatePlayer()) {}

AudioPlayer::~AudioPlayer() {
    if (_mixer != nullptr) {
        _mixer->DestroyPlayer(_slot);
    }
}

// Nulling other's mixer hands the slot over: other keeps the old number, but its destructor no
// longer frees it.
AudioPlayer::AudioPlayer(AudioPlayer&& other) noexcept
    : _mixer(std::exchange(other._mixer, nullptr)), _slot(other._slot) {}

AudioPlayer& AudioPlayer::operator=(AudioPlayer&& other) noexcept {
    if (this != &other) {
        // The slot held so far goes first, or no player would be left to free it.
        if (_mixer != nullptr) {
            _mixer->DestroyPlayer(_slot);
        }
        _mixer = std::exchange(other._mixer, nullptr);
        _slot = other._slot;
    }
    return *this;
}

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (NERILO_VERIFY(_mixer != nullptr)) {
        _mixer->SetClip(_slot, std::move(clip));
    }
}

std::shared_ptr<const AudioClip> AudioPlayer::Clip() const {
    return _mixer != nullptr ? _mixer->Clip(_slot) : nullptr;
}

void AudioPlayer::SetVolume(float volume) {
    if (NERILO_VERIFY(_mixer != nullptr)) {
        _mixer->SetVolume(_slot, volume);
    }
}

float AudioPlayer::Volume() const {
    return _mixer != nullptr ? _mixer->Volume(_slot) : 0.0f;
}

void AudioPlayer::SetLoop(bool loop) {
    if (NERILO_VERIFY(_mixer != nullptr)) {
        _mixer->SetLoop(_slot, loop);
    }
}

bool AudioPlayer::Loop() const {
    return _mixer != nullptr && _mixer->Loop(_slot);
}

void AudioPlayer::SetPosition(double seconds) {
    if (NERILO_VERIFY(_mixer != nullptr)) {
        _mixer->SetPosition(_slot, seconds);
    }
}

double AudioPlayer::Position() const {
    return _mixer != nullptr ? _mixer->Position(_slot) : 0.0;
}

bool AudioPlayer::Play() {
    if (!NERILO_VERIFY(_mixer != nullptr)) {
        return false;
    }
    // A streamed clip gets its rendering (and its worker) here, on the main thread, unless it already plays.
    std::shared_ptr<AudioStream> stream;
    const std::shared_ptr<const AudioClip> clip = _mixer->Clip(_slot);
    // Asking IsClipPlaying first avoids starting a second worker for a clip that plays on. In that
    // case, and for a clip that is not streamed, the mixer gets a null stream.
    if (clip != nullptr && clip->IsStreamed() && !_mixer->IsClipPlaying(_slot)) {
        stream = std::make_shared<AudioStream>(*clip);
    }
    if (!_mixer->Play(_slot, std::move(stream))) {
        Log::Warning(TAG, "Play without a clip: nothing plays");
        return false;
    }
    return true;
}

void AudioPlayer::Stop() {
    if (NERILO_VERIFY(_mixer != nullptr)) {
        _mixer->Stop(_slot);
    }
}

bool AudioPlayer::IsPlaying() const {
    return _mixer != nullptr && _mixer->IsPlaying(_slot);
}

bool AudioPlayer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!NERILO_VERIFY(_mixer != nullptr)) {
        return false;
    }
    if (clip == nullptr) {
        Log::Warning(TAG, "PlayOneShot without a clip: nothing plays");
        return false;
    }
    return _mixer->PlayOneShot(_slot, std::move(clip), volumeScale);
}

} // namespace engine
