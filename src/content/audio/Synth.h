#pragma once

// Building blocks of the sound generators: a stereo work buffer, a deterministic noise source, a sine table,
// gentle filters and the mastering that turns a buffer into a clip. Everything runs on the generating
// thread; nothing here is shared.

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace content::synth {

/// Sample rate of the long loops (music, water): their content stays below 8 kHz, so 24 kHz keeps every
/// audible part at half the memory of 48 kHz. Short one-shots use 48 kHz.
inline constexpr int LOOP_RATE = 24000;
inline constexpr int SHOT_RATE = 48000;
inline constexpr double PI = 3.14159265358979323846;

/// Equal-power gains of a position in the stereo field (-1 left .. 1 right).
struct Pan {
    explicit Pan(float position = 0.0f);
    float left;
    float right;
};

/// Two channels of float samples being built.
struct StereoBuffer {
    StereoBuffer(int sampleRate, std::size_t frames) : rate(sampleRate), left(frames), right(frames) {}
    [[nodiscard]] std::size_t Frames() const { return left.size(); }
    /// Adds `value` at `frame`, placed by `pan`; frames past the end are dropped.
    void Add(std::size_t frame, float value, Pan pan) {
        if (frame < left.size()) {
            left[frame] += value * pan.left;
            right[frame] += value * pan.right;
        }
    }

    int rate;
    std::vector<float> left;
    std::vector<float> right;
};

/// xorshift64*: the same numbers on every platform, one generator per sound so sounds never depend on
/// each other or on the game's random numbers.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    [[nodiscard]] std::uint64_t NextBits();
    /// Uniform in [a, b).
    [[nodiscard]] double Uniform(double a, double b);
    /// Uniform integer in [a, b).
    [[nodiscard]] int Below(int a, int b);

private:
    std::uint64_t _state;
};

/// The fraction of `phase` in [0, 1); faster than std::floor where the CPU has no rounding instruction.
inline double Wrap(double phase) {
    const double fraction = phase - static_cast<double>(static_cast<long long>(phase));
    return fraction < 0.0 ? fraction + 1.0 : fraction;
}

/// sin(2 pi phase) from a table; phase in cycles, any value.
[[nodiscard]] float Sine(double phase);

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] double NoteHz(double midiNote);

/// One-pole low-pass (6 dB per octave): smooth and free of ringing.
class OnePole {
public:
    OnePole(double cutoffHz, int sampleRate) { SetCutoff(cutoffHz, sampleRate); }
    void SetCutoff(double cutoffHz, int sampleRate);
    float Process(float x) { return _y += _a * (x - _y); }

private:
    float _a = 1.0f;
    float _y = 0.0f;
};

/// Two-pole state-variable filter (Chamberlin form, stable well below a sixth of the sample rate).
class StateVariable {
public:
    StateVariable(double cutoffHz, double q, int sampleRate) { Set(cutoffHz, q, sampleRate); }
    void Set(double cutoffHz, double q, int sampleRate);
    /// Filters one sample; returns the band-pass output (the low-pass one stays in lowPass).
    float Process(float x);
    float lowPass = 0.0f;

private:
    float _f = 0.1f;
    float _damping = 1.0f;
    float _band = 0.0f;
};

/// Adds the part of a loop-length buffer that runs past its end (note tails) back onto its start, so that
/// a sound that rings over the seam continues there. `loopFrames` <= buffer frames; the buffer is cut to it.
void FoldTail(StereoBuffer& buffer, std::size_t loopFrames);

/// How a finished buffer is shaped into a clip.
struct MasterSettings {
    float reverbMix = 0.0f;     ///< 0 = dry; wet share of a soft hall
    float reverbSize = 0.8f;    ///< 0..1: longer decay for larger values
    double lowPassHz = 7000.0;  ///< tames everything that could sound sharp
    double highPassHz = 35.0;   ///< removes rumble and offset
    float targetRmsDb = -21.0f; ///< loudness the whole clip is scaled to (dB of full scale, RMS)
    bool loop = true;           ///< filters and reverb wrap around the end, as the clip will when looped
};

/// Reverb, filters, loudness and a soft ceiling at -1 dBFS. For loops the processing runs over the
/// buffer twice and keeps the second pass, so every filter and echo state carries over the seam exactly as
/// it will when the clip loops.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> Master(StereoBuffer buffer,
                                                              const MasterSettings& settings);

} // namespace content::synth
