#pragma once

// Building blocks of the sound generators: a stereo work buffer, a deterministic noise source, a sine table,
// gentle filters and the mastering that turns a buffer into a clip. Everything runs on the generating
// thread; nothing here is shared.

#include "engine/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace content::synth {

/// Sample rate of the streamed sounds (music, water): their content stays below 8 kHz, so 24 kHz keeps every
/// audible part at half the cost of 48 kHz. Short one-shots use 48 kHz.
inline constexpr int STREAM_RATE = 24000;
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

/// One frame of two channels.
struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

/// A soft stereo hall (Freeverb-like: damped combs, then all-passes; the right side's lines are slightly
/// longer so the two sides decorrelate into a wide space). Processes one frame at a time and keeps its
/// state, so it runs over an endless stream.
class Reverb {
public:
    /// `size` 0..1: longer decay for larger values.
    Reverb(int sampleRate, float size);
    ~Reverb();
    Reverb(Reverb&&) noexcept;
    Reverb& operator=(Reverb&&) noexcept;
    /// The wet output of one frame, scaled to about the loudness of its input.
    [[nodiscard]] StereoFrame Process(StereoFrame dry);

private:
    class Hall;
    std::unique_ptr<Hall> _left;
    std::unique_ptr<Hall> _right;
};

/// A value that wanders slowly and smoothly between `low` and `high`: every few `seconds` it picks a new
/// goal and glides toward it. Moves the slow changes of a stream (tone, density, the flow of the water).
class Wander {
public:
    Wander(double low, double high, double seconds, std::uint64_t seed);
    /// Moves on by `dt` seconds and returns the value.
    double Next(double dt);
    [[nodiscard]] double Value() const { return _value; }

private:
    Rng _rng;
    double _low;
    double _high;
    double _seconds;
    double _value;
    double _goal;
    double _untilGoal = 0.0;
};

/// The end of every stream's chain: hall, filters, a slow loudness control and the soft ceiling. The loudness
/// control measures the mix over a few seconds and moves its gain slowly (faster down than up), so each
/// minute sounds as loud as the next while a phrase keeps its own swell.
struct StreamMasterSettings {
    float reverbMix = 0.3f;     ///< wet share of the hall
    float reverbSize = 0.7f;    ///< 0..1: longer decay for larger values
    double lowPassHz = 6000.0;  ///< tames everything that could sound sharp
    double highPassHz = 35.0;   ///< removes rumble and offset
    float targetRmsDb = -22.0f; ///< loudness the output settles at (dB of full scale, RMS)
    float trimDb = 0.0f;        ///< gain before the loudness control, so that it starts near its goal
    double fadeInSeconds = 3.0; ///< the stream swells in, so a start (or a switch) never begins on a strike
    float reverbWidth = 1.0f;   ///< 1: the hall's two sides as they come; less narrows it toward mono
    float lowShelfDb = 0.0f;    ///< gain below about 300 Hz, where a small speaker gives little back
    float presenceDb = 0.0f;    ///< gain from about 1 to 4 kHz, where a small speaker carries a line
};

class StreamMaster {
public:
    StreamMaster(int sampleRate, const StreamMasterSettings& settings);
    /// Shapes `frames` frames of `left` and `right` into `out` (interleaved stereo, 2 * frames samples).
    void Process(const float* left, const float* right, float* out, std::size_t frames);

private:
    StreamMasterSettings _settings;
    Reverb _reverb;
    std::array<OnePole, 2> _lowPass;
    std::array<OnePole, 2> _rumble;
    std::array<OnePole, 2> _low;
    std::array<OnePole, 2> _presenceLow;
    std::array<OnePole, 2> _presenceHigh;
    float _lowGain;
    float _presenceGain;
    double _target;
    double _power;
    double _gain = 1.0;
    double _powerCoefficient;
    double _upCoefficient;
    double _downCoefficient;
    float _trim;
    std::size_t _frame = 0;
    std::size_t _fadeFrames;
};

/// Adds the next `frames` frames of every sounding voice (a note, a bubble: anything with
/// `bool Render(float* left, float* right, std::size_t frames)`) into `left` and `right`, and lets go of
/// the voices that have ended. The pool's order is not kept.
template <typename Voice>
void RenderVoices(std::vector<Voice>& voices, float* left, float* right, std::size_t frames) {
    for (std::size_t v = 0; v < voices.size();) {
        if (voices[v].Render(left, right, frames)) {
            ++v;
        } else {
            voices[v] = voices.back();
            voices.pop_back();
        }
    }
}

/// Leaves quiet samples untouched and bends the rare loud ones smoothly under -1 dBFS.
[[nodiscard]] float SoftCeiling(float x);

/// How a finished one-shot buffer is shaped into a clip.
struct MasterSettings {
    double lowPassHz = 7000.0;  ///< tames everything that could sound sharp
    double highPassHz = 35.0;   ///< removes rumble and offset
    float targetRmsDb = -21.0f; ///< loudness the whole clip is scaled to (dB of full scale, RMS)
};

/// Filters, loudness and a soft ceiling at -1 dBFS: a one-shot buffer becomes a clip.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> Master(const StereoBuffer& buffer,
                                                              const MasterSettings& settings);

} // namespace content::synth
