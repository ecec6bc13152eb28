#include "content/audio/Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::synth {

namespace {

// A band-limited single cycle built from harmonic amplitudes; read with linear interpolation.
class Wavetable {
public:
    explicit Wavetable(std::initializer_list<float> harmonics) {
        float peak = 0.0f;
        for (std::size_t i = 0; i <= SIZE; ++i) {
            double value = 0.0;
            int number = 1;
            for (float amplitude : harmonics) {
                value += amplitude * std::sin(2.0 * PI * number * static_cast<double>(i) / SIZE);
                ++number;
            }
            _table[i] = static_cast<float>(value);
            peak = std::max(peak, std::abs(_table[i]));
        }
        for (float& sample : _table) {
            sample /= peak;
        }
    }
    [[nodiscard]] float At(double phase) const {
        const double position = Wrap(phase) * SIZE;
        const auto index = static_cast<std::size_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        return _table[index] + (_table[index + 1] - _table[index]) * fraction;
    }

private:
    static constexpr std::size_t SIZE = 2048;
    std::array<float, SIZE + 1> _table{};
};

// A saw with its upper harmonics rolled off steeply: warm, never buzzy. Six harmonics keep a pad note
// up to C6 below 6.5 kHz.
const Wavetable SOFT_SAW{1.0f, 0.33f, 0.16f, 0.09f, 0.05f, 0.03f};

// Raised-cosine ramp 0..1 over `seconds`.
float Rise(double t, double seconds) {
    if (t <= 0.0) {
        return 0.0f;
    }
    if (t >= seconds) {
        return 1.0f;
    }
    return static_cast<float>(0.5 - 0.5 * std::cos(PI * t / seconds));
}

// Envelope shared by all instruments: `attack` in, decay by `decay` time constant (0 = hold), then a
// raised-cosine release of `release` seconds after the note's length.
float Envelope(double t, const Note& note, double attack, double decay, double release) {
    float level = Rise(t, attack);
    if (decay > 0.0) {
        level *= static_cast<float>(std::exp(-t / decay));
    }
    if (t > note.length) {
        level *= 1.0f - Rise(t - note.length, release);
    }
    return level;
}

struct Range {
    std::size_t first;
    std::size_t count;
};

Range Frames(const StereoBuffer& buffer, const Note& note, double ring) {
    const auto first = static_cast<std::size_t>(std::max(0.0, note.start) * buffer.rate);
    const auto count = static_cast<std::size_t>((note.length + ring) * buffer.rate);
    return {first, count};
}

constexpr double PAD_ATTACK = 1.4;
constexpr double PAD_RELEASE = 2.4;

void AddPad(StereoBuffer& buffer, const Note& note, float brightness) {
    const double hz = NoteHz(note.pitch);
    const auto [first, count] = Frames(buffer, note, PAD_RELEASE);
    // Three voices a few cents apart, spread across the field, beat slowly against each other.
    constexpr std::array<double, 3> DETUNE = {-0.07, 0.0, 0.08};
    const std::array<Pan, 3> spread = {Pan(note.pan - 0.6f), Pan(note.pan), Pan(note.pan + 0.6f)};
    std::array<double, 3> phase = {0.0, 0.31, 0.67};
    std::array<double, 3> step{};
    for (std::size_t v = 0; v < 3; ++v) {
        step[v] = NoteHz(note.pitch + DETUNE[v]) / buffer.rate;
    }
    const OnePole darkened(hz * (1.5 + 2.5 * brightness), buffer.rate);
    std::array<OnePole, 3> tone = {darkened, darkened, darkened};
    const double attack = std::min(PAD_ATTACK, 0.5 * note.length + 0.2);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const float level = note.velocity * Envelope(t, note, attack, 0.0, PAD_RELEASE) * 0.22f;
        for (std::size_t v = 0; v < 3; ++v) {
            const float sample = tone[v].Process(SOFT_SAW.At(phase[v])) * level;
            buffer.Add(first + i, sample, spread[v]);
            phase[v] += step[v];
        }
    }
}

void AddKeys(StereoBuffer& buffer, const Note& note, float brightness) {
    const double hz = NoteHz(note.pitch);
    constexpr double RELEASE = 0.5;
    const auto [first, count] = Frames(buffer, note, RELEASE);
    const Pan pan(note.pan);
    const double step = hz / buffer.rate;
    const double chorusStep = NoteHz(note.pitch + 0.04) / buffer.rate;
    double phase = 0.0;
    double chorusPhase = 0.0;
    const Pan leftVoice(note.pan - 0.25f);
    const Pan rightVoice(note.pan + 0.25f);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        // The modulation index falls quickly: a soft bell-like onset melting into a round tone.
        const double index = (0.25 + 0.9 * brightness) * std::exp(-t / 0.35) + 0.12;
        const float level = note.velocity * Envelope(t, note, 0.006, 2.2, RELEASE) * 0.30f;
        const float a = Sine(phase + index / PI * Sine(phase));
        const float b = Sine(chorusPhase + index / PI * Sine(chorusPhase));
        buffer.Add(first + i, a * level * 0.6f, leftVoice);
        buffer.Add(first + i, b * level * 0.4f, rightVoice);
        phase += step;
        chorusPhase += chorusStep;
    }
}

void AddPluck(StereoBuffer& buffer, const Note& note, float brightness) {
    const double hz = NoteHz(note.pitch);
    constexpr double RELEASE = 0.25;
    const auto [first, count] = Frames(buffer, note, RELEASE);
    const Pan pan(note.pan);
    constexpr int PARTIALS = 7;
    std::array<double, PARTIALS> amplitude{};
    std::array<double, PARTIALS> fade{};
    int partials = 0;
    for (int k = 1; k <= PARTIALS && k * hz < 0.4 * buffer.rate; ++k, ++partials) {
        // Plucked a fifth of the way along the string; higher partials fade much faster.
        amplitude[k - 1] = std::abs(std::sin(PI * k * 0.21)) / std::pow(k, 1.6 - 0.4 * brightness);
        fade[k - 1] = std::exp(-1.0 / (buffer.rate * 1.6 / (1.0 + 0.8 * std::pow(k - 1, 1.4))));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const double cycles = hz * t;
        float sample = 0.0f;
        for (int k = 0; k < partials; ++k) {
            sample += static_cast<float>(amplitude[k]) * Sine(cycles * (k + 1));
            amplitude[k] *= fade[k];
        }
        const float level = note.velocity * Envelope(t, note, 0.003, 0.0, RELEASE) * 0.32f;
        buffer.Add(first + i, sample * level, pan);
    }
}

void AddBell(StereoBuffer& buffer, const Note& note, float brightness) {
    const double hz = NoteHz(note.pitch);
    constexpr double RELEASE = 1.2;
    const auto [first, count] = Frames(buffer, note, RELEASE);
    const Pan pan(note.pan);
    constexpr std::array<double, 4> RATIO = {1.0, 2.01, 3.98, 5.43};
    std::array<double, 4> amplitude = {1.0, 0.28, 0.10 + 0.08 * brightness, 0.04};
    constexpr std::array<double, 4> DECAY = {2.4, 1.1, 0.5, 0.25};
    std::array<double, 4> fade{};
    for (std::size_t k = 0; k < RATIO.size(); ++k) {
        fade[k] = std::exp(-1.0 / (buffer.rate * DECAY[k]));
        if (RATIO[k] * hz >= 0.4 * buffer.rate) {
            amplitude[k] = 0.0;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        float sample = 0.0f;
        for (std::size_t k = 0; k < RATIO.size(); ++k) {
            sample += static_cast<float>(amplitude[k]) * Sine(hz * RATIO[k] * t);
            amplitude[k] *= fade[k];
        }
        const float level = note.velocity * Envelope(t, note, 0.004, 0.0, RELEASE) * 0.22f;
        buffer.Add(first + i, sample * level, pan);
    }
}

void AddBass(StereoBuffer& buffer, const Note& note) {
    const double hz = NoteHz(note.pitch);
    constexpr double RELEASE = 0.6;
    const auto [first, count] = Frames(buffer, note, RELEASE);
    const Pan pan(note.pan);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const float sample = Sine(hz * t) + 0.18f * Sine(2.0 * hz * t) + 0.05f * Sine(3.0 * hz * t);
        const float level = note.velocity * Envelope(t, note, 0.05, 4.0, RELEASE) * 0.34f;
        buffer.Add(first + i, sample * level, pan);
    }
}

void AddFlute(StereoBuffer& buffer, const Note& note, float brightness) {
    const double hz = NoteHz(note.pitch);
    constexpr double RELEASE = 0.4;
    const auto [first, count] = Frames(buffer, note, RELEASE);
    const Pan pan(note.pan);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        // Vibrato only after the note has settled, as a player would.
        const double vibrato = 1.0 + 0.0025 * Rise(t, 0.6 + 0.2 * note.length) * Sine(5.0 * t);
        const float sample =
            Sine(phase) + (0.08f + 0.1f * brightness) * Sine(2.0 * phase) + 0.03f * Sine(3.0 * phase);
        const float level = note.velocity * Envelope(t, note, 0.12, 0.0, RELEASE) * 0.20f;
        buffer.Add(first + i, sample * level, pan);
        phase += hz * vibrato / buffer.rate;
    }
}

} // namespace

void AddNote(StereoBuffer& buffer, Instrument instrument, const Note& note, float brightness) {
    switch (instrument) {
    case Instrument::Pad:
        AddPad(buffer, note, brightness);
        break;
    case Instrument::Keys:
        AddKeys(buffer, note, brightness);
        break;
    case Instrument::Pluck:
        AddPluck(buffer, note, brightness);
        break;
    case Instrument::Bell:
        AddBell(buffer, note, brightness);
        break;
    case Instrument::Bass:
        AddBass(buffer, note);
        break;
    case Instrument::Flute:
        AddFlute(buffer, note, brightness);
        break;
    }
}

double RingSeconds(Instrument instrument) {
    switch (instrument) {
    case Instrument::Pad:
        return PAD_RELEASE;
    case Instrument::Keys:
    case Instrument::Bass:
        return 0.6;
    case Instrument::Pluck:
        return 0.25;
    case Instrument::Bell:
        return 1.2;
    case Instrument::Flute:
        return 0.4;
    }
    return 0.0;
}

} // namespace content::synth
