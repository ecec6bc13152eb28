#pragma once

#include <cstdint>

namespace engine {

class AudioMixer;

/// What to ask of the sound output device.
struct AudioDeviceSettings {
    int sampleRate = 48000;  ///< frames per second asked for; the mixer follows what the device gives
    int bufferFrames = 1024; ///< frames per device callback (about 21 ms at 48 kHz)
};

/// The sound output: an SDL audio device whose callback renders `mixer`, or, when no device can be opened,
/// nothing, while Update advances the mixer on the frame loop's real time so that positions and
/// is-playing behave the same. SDL's driver is chosen by SDL (the SDL_AUDIODRIVER environment variable:
/// "dummy" in headless runs). Main thread; the mixer must outlive the device.
class AudioDevice {
public:
    explicit AudioDevice(AudioMixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the device (48 kHz stereo float asked; another rate is taken and the mixer's format set to
    /// it) and starts playback. Returns false when no device opens: the first such failure of the process
    /// logs a warning and the mixer keeps running in software through Update.
    bool Open(const AudioDeviceSettings& settings = {});
    /// Stops and closes the device; from then on Update advances the mixer. Safe when not open.
    void Close();
    [[nodiscard]] bool IsOpen() const { return _device != 0; }

    /// Once per frame with the real time since the previous frame, in seconds: advances the mixer when no
    /// device renders it (closed, or never opened). Does nothing while paused or while the device plays.
    void Update(double realDeltaSeconds);
    /// The app goes to the background (true) or comes back (false): the device stops pulling sound and
    /// Update stops advancing, so sounds resume where they were.
    void SetPaused(bool paused);
    [[nodiscard]] bool IsPaused() const { return _paused; }

private:
    AudioMixer& _mixer;
    std::uint32_t _device = 0;
    bool _paused = false;
};

} // namespace engine
