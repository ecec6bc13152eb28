/*
 * Connects the mixer to SDL's audio output and keeps its time moving when there is none. While a
 * device is open, its callback pulls blocks through AudioMixer::Render; otherwise Update calls
 * Advance, so only one of the two drives the mixer. The pause flag stops both.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <span>

namespace engine {

namespace {

constexpr const char* TAG = "Audio";

// Runs on SDL's audio thread; the mixer locks its own state.
void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length) {
    // SDL gives the length in bytes: 8192 bytes are 2048 floats, or 1024 stereo frames.
    auto* mixer = static_cast<AudioMixer*>(userdata);
    mixer->Render(
        std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

void WarnNoDeviceOnce(const char* reason) {
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning(TAG, Concat("no audio device (", reason, "): sound is mixed silently"));
    }
}

} // namespace

AudioDevice::AudioDevice(AudioMixer& mixer) : _mixer(mixer) {}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
    if (IsOpen()) {
        return true;
    }
    // SDL counts subsystem starts, so each successful one is paired with one quit, here on failure
    // or in Close.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnNoDeviceOnce(SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = settings.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(settings.bufferFrames);
    wanted.callback = FillBuffer;
    wanted.userdata = &_mixer;
    SDL_AudioSpec obtained{};
    // Only the rate and buffer size may differ; SDL converts float stereo to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        // The error text is read before the quit, as a later SDL call may replace it.
        WarnNoDeviceOnce(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _device = device;
    // SDL opens devices paused, so the mixer has the obtained rate before the first callback asks
    // for sound.
    _mixer.SetFormat({.sampleRate = obtained.freq, .channels = obtained.channels});
    // A pause set before opening is kept: the device then stays silent until SetPaused(false).
    SDL_PauseAudioDevice(_device, _paused ? 1 : 0);
    Log::Info(TAG, Concat("audio device open: ", SDL_GetCurrentAudioDriver(), ", ", obtained.freq, " Hz, ",
                          static_cast<int>(obtained.channels), " channels, ",
                          static_cast<int>(obtained.samples), " frames per buffer"));
    return true;
}

void AudioDevice::Close() {
    if (!IsOpen()) {
        return;
    }
    SDL_CloseAudioDevice(_device);
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Update(double realDeltaSeconds) {
    if (!IsOpen() && !_paused) {
        _mixer.Advance(realDeltaSeconds);
    }
}

void AudioDevice::SetPaused(bool paused) {
    _paused = paused;
    if (IsOpen()) {
        SDL_PauseAudioDevice(_device, paused ? 1 : 0);
    }
}

} // namespace engine
