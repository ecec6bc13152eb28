/*
 * Turns a note into sound that is added, block by block, to a stereo mix. The constructor works
 * out pitch, places, partials and total length once; Render then picks the instrument's loop,
 * limits it to the frames left and moves the frame counter on. Time comes from that counter, while
 * phases, filters and partial amplitudes carry over between calls, so blocks must be rendered in
 * order and each once. The shared envelope brings notes in and out without a step.
 */
#include "content/audio/Instruments.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace content::synth {

namespace {

// A band-limited single cycle built from harmonic amplitudes; read with linear interpolation.
class Wavetable {
public:
    explicit Wavetable(std::initializer_list<float> harmonics) {
        float peak = 0.0f;
        // Fills one entry more than the cycle has, a repeat of the first, so that At can read
        // index + 1 without wrapping.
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
        // Scales the peak to 1, so the harmonics' amplitudes matter only relative to each other;
        // at least one must be nonzero.
        for (float& sample : _table) {
            sample /= peak;
        }
    }
    [[nodiscard]] float At(double phase) const {
        // Phase is in cycles: 0.1 gives position 204.8, which is entry 204 and 0.8 of the way to
        // entry 205.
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
    // The two early returns also cover a ramp of zero seconds, which would otherwise divide by
    // zero below.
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
    // The release scales whatever level the attack and decay give at that moment, so a note let go
    // early does not jump.
    if (t > note.length) {
        level *= 1.0f - Rise(t - note.length, release);
    }
    return level;
}

// Each release is used twice: for the voice's total length and in its envelope. The two must
// agree, or the note is cut off before it is silent.
constexpr double PAD_RELEASE = 2.4;
constexpr double KEYS_RELEASE = 0.5;
constexpr double PLUCK_RELEASE = 0.25;
constexpr double BELL_RELEASE = 1.2;
constexpr double BASS_RELEASE = 0.6;
constexpr double FLUTE_RELEASE = 0.4;

// Seconds an instrument rings after its note is released.
double RingSeconds(Instrument instrument) {
    switch (instrument) {
    case Instrument::Pad:
        return PAD_RELEASE;
    case Instrument::Keys:
        return KEYS_RELEASE;
    case Instrument::Pluck:
        return PLUCK_RELEASE;
    case Instrument::Bell:
        return BELL_RELEASE;
    case Instrument::Bass:
        return BASS_RELEASE;
    case Instrument::Flute:
        return FLUTE_RELEASE;
    }
    return 0.0;
}

} // namespace

// A Pluck held for 1 s at 48000 Hz lasts (1 + 0.25) * 48000 = 60000 frames. The filters get
// starting values here because just the Pad sets and runs its own.
NoteVoice::NoteVoice(Instrument instrument, const Note& note, float brightness, int sampleRate)
    : _instrument(instrument), _note(note), _brightness(brightness), _rate(sampleRate),
      _lastFrame(static_cast<std::size_t>((note.length + RingSeconds(instrument)) * sampleRate)),
      _hz(NoteHz(note.pitch)), _pans{Pan(note.pan), Pan(note.pan), Pan(note.pan)},
      _tone{OnePole(1000.0, sampleRate), OnePole(1000.0, sampleRate), OnePole(1000.0, sampleRate)} {
    switch (instrument) {
    case Instrument::Pad: {
        // Three voices a few cents apart, spread across the field, beat slowly against each other.
        constexpr std::array<double, 3> DETUNE = {-0.07, 0.0, 0.08};
        // Different starting points keep the three waves from lining up at the onset.
        _phase = {0.0, 0.31, 0.67};
        _pans = {Pan(note.pan - 0.4f), Pan(note.pan), Pan(note.pan + 0.4f)};
        for (std::size_t v = 0; v < 3; ++v) {
            // Steps are cycles per frame: 480 Hz at 48000 Hz moves 0.01 each frame.
            _step[v] = NoteHz(note.pitch + DETUNE[v]) / sampleRate;
            // The filter follows the pitch, from 1.5 times its frequency at brightness 0 to 4
            // times at 1.
            _tone[v] = OnePole(_hz * (1.5 + 2.5 * brightness), sampleRate);
        }
        break;
    }
    case Instrument::Keys:
        _step = {_hz / sampleRate, NoteHz(note.pitch + 0.04) / sampleRate, 0.0};
        _pans = {Pan(note.pan - 0.25f), Pan(note.pan + 0.25f), Pan(note.pan)};
        break;
    case Instrument::Pluck:
        // Partials stop below 0.4 of the sample rate, clear of the half where they would fold back
        // as false tones. At 48000 Hz a 3000 Hz note keeps six, since the seventh would be 21000
        // Hz.
        for (std::size_t k = 1; k <= PARTIALS && static_cast<double>(k) * _hz < 0.4 * sampleRate; ++k) {
            // Plucked a fifth of the way along the string; higher partials fade much faster.
            const auto number = static_cast<double>(k);
            _ratio[k - 1] = number;
            _amplitude[k - 1] =
                std::abs(std::sin(PI * number * 0.21)) / std::pow(number, 1.6 - 0.4 * brightness);
            // A factor per frame, from a time constant of 1.6 s for the first partial and about
            // 0.89 s for the second.
            _fade[k - 1] = std::exp(-1.0 / (sampleRate * 1.6 / (1.0 + 0.8 * std::pow(number - 1.0, 1.4))));
            _partials = k;
        }
        break;
    case Instrument::Bell: {
        constexpr std::array<double, 4> RATIO = {1.0, 2.01, 3.98, 5.43};
        constexpr std::array<double, 4> DECAY = {2.4, 1.1, 0.5, 0.25};
        const std::array<double, 4> amplitude = {1.0, 0.28, 0.10 + 0.08 * brightness, 0.04};
        // The ratios ascend, so stopping at the first one too high drops just the upper partials.
        for (std::size_t k = 0; k < RATIO.size() && RATIO[k] * _hz < 0.4 * sampleRate; ++k) {
            _ratio[k] = RATIO[k];
            _amplitude[k] = amplitude[k];
            _fade[k] = std::exp(-1.0 / (sampleRate * DECAY[k]));
            _partials = k + 1;
        }
        break;
    }
    case Instrument::Bass:
    case Instrument::Flute:
        _step[0] = _hz / sampleRate;
        break;
    }
}

bool NoteVoice::Render(float* left, float* right, std::size_t frames) {
    // With 100 frames left, a request for 512 renders 100 and leaves the rest of the buffers as
    // they are.
    frames = std::min(frames, _lastFrame - std::min(_lastFrame, _frame));
    switch (_instrument) {
    case Instrument::Pad:
        RenderPad(left, right, frames);
        break;
    case Instrument::Keys:
        RenderKeys(left, right, frames);
        break;
    case Instrument::Pluck:
        RenderPartials(left, right, frames, 0.003, PLUCK_RELEASE, 0.32f);
        break;
    case Instrument::Bell:
        RenderPartials(left, right, frames, 0.004, BELL_RELEASE, 0.22f);
        break;
    case Instrument::Bass:
        RenderBass(left, right, frames);
        break;
    case Instrument::Flute:
        RenderFlute(left, right, frames);
        break;
    }
    // Advanced after the loops, because Seconds adds their index to the block's first frame.
    _frame += frames;
    return _frame < _lastFrame;
}

void NoteVoice::RenderPad(float* left, float* right, std::size_t frames) {
    // Short notes swell faster: 1 s held gives 0.7 s, and from 2.4 s on the attack stays at 1.4 s.
    const double attack = std::min(1.4, 0.5 * _note.length + 0.2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = _note.velocity * Envelope(Seconds(i), _note, attack, 0.0, PAD_RELEASE) * 0.22f;
        for (std::size_t v = 0; v < 3; ++v) {
            const float sample = _tone[v].Process(SOFT_SAW.At(_phase[v])) * level;
            left[i] += sample * _pans[v].left;
            right[i] += sample * _pans[v].right;
            _phase[v] += _step[v];
        }
    }
}

void NoteVoice::RenderKeys(float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        // The modulation index falls quickly: a soft bell-like onset melting into a round tone.
        const double index = (0.25 + 0.9 * _brightness) * std::exp(-t / 0.35) + 0.12;
        const float level = _note.velocity * Envelope(t, _note, 0.006, 2.2, KEYS_RELEASE) * 0.30f;
        // Each wave is modulated by a sine of its own frequency, so the added overtones fall on
        // whole multiples of the pitch.
        const float a = Sine(_phase[0] + index / PI * Sine(_phase[0])) * level * 0.6f;
        const float b = Sine(_phase[1] + index / PI * Sine(_phase[1])) * level * 0.4f;
        left[i] += a * _pans[0].left + b * _pans[1].left;
        right[i] += a * _pans[0].right + b * _pans[1].right;
        _phase[0] += _step[0];
        _phase[1] += _step[1];
    }
}

void NoteVoice::RenderPartials(float* left, float* right, std::size_t frames, double attack, double release,
                               float scale) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        const double cycles = _hz * t;
        float sample = 0.0f;
        for (std::size_t k = 0; k < _partials; ++k) {
            sample += static_cast<float>(_amplitude[k]) * Sine(cycles * _ratio[k]);
            // Fades once per frame, so the sound does not depend on the block size.
            _amplitude[k] *= _fade[k];
        }
        // The decay is 0 because the partials already fade by themselves.
        sample *= _note.velocity * Envelope(t, _note, attack, 0.0, release) * scale;
        left[i] += sample * _pans[0].left;
        right[i] += sample * _pans[0].right;
    }
}

void NoteVoice::RenderBass(float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        // The pitch is constant, so the phase can come straight from the time and gathers no
        // rounding error.
        const double cycles = _hz * t;
        const float sample = Sine(cycles) + 0.18f * Sine(2.0 * cycles) + 0.05f * Sine(3.0 * cycles);
        const float level = _note.velocity * Envelope(t, _note, 0.05, 4.0, BASS_RELEASE) * 0.34f;
        left[i] += sample * level * _pans[0].left;
        right[i] += sample * level * _pans[0].right;
    }
}

void NoteVoice::RenderFlute(float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        // Vibrato only after the note has settled, as a player would.
        const double vibrato = 1.0 + 0.0025 * Rise(t, 0.6 + 0.2 * _note.length) * Sine(5.0 * t);
        const double phase = _phase[0];
        const float sample =
            Sine(phase) + (0.08f + 0.1f * _brightness) * Sine(2.0 * phase) + 0.03f * Sine(3.0 * phase);
        const float level = _note.velocity * Envelope(t, _note, 0.12, 0.0, FLUTE_RELEASE) * 0.20f;
        left[i] += sample * level * _pans[0].left;
        right[i] += sample * level * _pans[0].right;
        // The phase is summed step by step because the frequency varies; multiplying the elapsed
        // time by it would swing the pitch ever wider as the note goes on.
        _phase[0] += _step[0] * vibrato;
    }
}

} // namespace content::synth
