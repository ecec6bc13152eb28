#include "content/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace content::synth {

namespace {

constexpr std::size_t SINE_TABLE_SIZE = 4096;

// One entry more than the table size, repeating the start of the wave, so that Sine can read index
// + 1 at the very end without wrapping.
std::array<float, SINE_TABLE_SIZE + 1> MakeSineTable() {
    std::array<float, SINE_TABLE_SIZE + 1> table{};
    for (std::size_t i = 0; i <= SINE_TABLE_SIZE; ++i) {
        table[i] = static_cast<float>(std::sin(2.0 * PI * static_cast<double>(i) / SINE_TABLE_SIZE));
    }
    return table;
}

const std::array<float, SINE_TABLE_SIZE + 1> SINE_TABLE = MakeSineTable();

// A damped feedback comb: the body of the hall.
class Comb {
public:
    Comb(std::size_t length, float feedback, float damping)
        : _line(length), _feedback(feedback), _damp(damping) {}
    // The line is read before it is written, so the delay is exactly its length. What goes back in
    // is smoothed by _store first, so each round trip comes out duller as well as quieter.
    float Process(float x) {
        const float out = _line[_index];
        _store = out * (1.0f - _damp) + _store * _damp;
        _line[_index] = x + _store * _feedback;
        if (++_index == _line.size()) {
            _index = 0;
        }
        return out;
    }

private:
    std::vector<float> _line;
    float _feedback;
    float _damp;
    float _store = 0.0f;
    std::size_t _index = 0;
};

// A Schroeder all-pass: spreads the echoes without colouring them.
class AllPass {
public:
    explicit AllPass(std::size_t length) : _line(length) {}
    // A single 1 going in gives -1 at once, 1 after one line length, 0.5 after two, and half as
    // much each time after that.
    float Process(float x) {
        const float delayed = _line[_index];
        _line[_index] = x + delayed * 0.5f;
        if (++_index == _line.size()) {
            _index = 0;
        }
        return delayed - x;
    }

private:
    std::vector<float> _line;
    std::size_t _index = 0;
};

// Both channels must have the same length; an empty buffer gives 0.
double Rms(const std::vector<float>& left, const std::vector<float>& right) {
    double sum = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    return left.empty() ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(left.size())));
}

} // namespace

float SoftCeiling(float x) {
    constexpr float KNEE = 0.7f;
    constexpr float CEILING = 0.891f; // -1 dBFS
    const float magnitude = std::abs(x);
    if (magnitude <= KNEE) {
        return x;
    }
    // At the knee the curve has the same value and slope as the straight part, so there is no
    // corner to hear. Beyond it the output approaches the ceiling without passing it: 1.0 becomes
    // about 0.875.
    const float bent = KNEE + (CEILING - KNEE) * std::tanh((magnitude - KNEE) / (CEILING - KNEE));
    return std::copysign(bent, x);
}

// Equal-power panning: the squares of the two gains add up to 1. The centre gives 0.707 on both
// sides, -1 gives left only.
Pan::Pan(float position) {
    const double angle = (std::clamp(position, -1.0f, 1.0f) + 1.0) * PI / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

// An xorshift generator with a final multiplication. The state must not be zero, as the shifts
// would keep it at zero for good.
std::uint64_t Rng::NextBits() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}

double Rng::Uniform(double a, double b) {
    // The top 53 bits are what a double holds exactly, so the factor runs from 0 up to but not
    // including 1.
    return a + (b - a) * static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

// b itself is excluded: Below(0, 4) gives 0 to 3. An empty range returns a without drawing, which
// leaves the sequence where it was.
int Rng::Below(int a, int b) {
    return b <= a ? a : a + static_cast<int>(NextBits() % static_cast<std::uint64_t>(b - a));
}

// The phase counts in whole turns, not radians. Values between two table entries are interpolated
// in a straight line.
float Sine(double phase) {
    const double wrapped = Wrap(phase);
    const double position = wrapped * SINE_TABLE_SIZE;
    const auto index = static_cast<std::size_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return SINE_TABLE[index] + (SINE_TABLE[index + 1] - SINE_TABLE[index]) * fraction;
}

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractions detune.
double NoteHz(double midiNote) {
    return 440.0 * std::exp2((midiNote - 69.0) / 12.0);
}

void OnePole::SetCutoff(double cutoffHz, int sampleRate) {
    _a = static_cast<float>(1.0 - std::exp(-2.0 * PI * cutoffHz / sampleRate));
}

void StateVariable::Set(double cutoffHz, double q, int sampleRate) {
    // This form of filter becomes unstable at high cutoffs, so the cutoff stops at a sixth of the
    // sample rate, where _f reaches 1.
    _f = static_cast<float>(2.0 * std::sin(PI * std::min(cutoffHz, sampleRate / 6.0) / sampleRate));
    _damping = static_cast<float>(1.0 / std::max(q, 0.5));
}

// Returns the band-pass output and leaves the low-pass one in lowPass. The order matters: the high
// part uses the lowPass just updated, and _band is updated last.
float StateVariable::Process(float x) {
    lowPass += _f * _band;
    const float high = x - lowPass - _damping * _band;
    _band += _f * high;
    return _band;
}

// One side of the hall.
class Reverb::Hall {
public:
    Hall(int sampleRate, float size, std::size_t spread) {
        constexpr std::array<int, 6> COMBS = {1116, 1188, 1277, 1356, 1422, 1557};
        constexpr std::array<int, 3> ALLPASSES = {556, 441, 341};
        const double scale = sampleRate / 44100.0;
        const float feedback = 0.70f + 0.27f * std::clamp(size, 0.0f, 1.0f);
        // The lengths are meant for 44100 Hz and scaled to keep their times: 1116 becomes 1214 at
        // 48000. The spread is added after scaling. Feedback stays between 0.70 and 0.97, below 1,
        // so the tail dies away.
        for (int length : COMBS) {
            _combs.emplace_back(static_cast<std::size_t>(length * scale) + spread, feedback, 0.45f);
        }
        for (int length : ALLPASSES) {
            _allPasses.emplace_back(static_cast<std::size_t>(length * scale) + spread);
        }
    }
    float Process(float x) {
        float sum = 0.0f;
        for (Comb& comb : _combs) {
            sum += comb.Process(x);
        }
        for (AllPass& allPass : _allPasses) {
            sum = allPass.Process(sum);
        }
        return sum;
    }

private:
    std::vector<Comb> _combs;
    std::vector<AllPass> _allPasses;
};

Reverb::Reverb(int sampleRate, float size)
    : _left(std::make_unique<Hall>(sampleRate, size, 0)),
      _right(std::make_unique<Hall>(sampleRate, size, 23)) {}

// Defined here, where Hall is a complete type, as unique_ptr needs that to delete it. A moved-from
// Reverb has no halls and must not process.
Reverb::~Reverb() = default;
Reverb::Reverb(Reverb&&) noexcept = default;
Reverb& Reverb::operator=(Reverb&&) noexcept = default;

StereoFrame Reverb::Process(StereoFrame dry) {
    // Both halls hear the mid signal; their different lengths make the width. The combs sum to several
    // times their input, which the constant brings back to about the dry level.
    constexpr float LEVEL = 0.12f;
    const float mid = 0.5f * (dry.left + dry.right);
    return {_left->Process(mid) * LEVEL, _right->Process(mid) * LEVEL};
}

// Members initialise in the order they are declared, so _rng must come before _value, and _value
// before _goal.
Wander::Wander(double low, double high, double seconds, std::uint64_t seed)
    : _rng(seed), _low(low), _high(high), _seconds(seconds), _value(_rng.Uniform(low, high)), _goal(_value) {}

// The step is a share of the remaining distance, capped at 1 so that a long dt lands on the goal
// instead of overshooting. With _seconds = 10 and dt = 0.1 it covers 2 percent.
double Wander::Next(double dt) {
    _untilGoal -= dt;
    if (_untilGoal <= 0.0) {
        _goal = _rng.Uniform(_low, _high);
        _untilGoal = _rng.Uniform(0.5, 1.5) * _seconds;
    }
    // Covers most of the way to the goal in the time it is given.
    _value += (_goal - _value) * std::min(1.0, dt / (0.5 * _seconds));
    return _value;
}

namespace {

// The share to move per sample so that about 63 percent of a jump is covered after `seconds`.
double Coefficient(double seconds, int sampleRate) {
    return 1.0 - std::exp(-1.0 / (seconds * sampleRate));
}

} // namespace

StreamMaster::StreamMaster(int sampleRate, const StreamMasterSettings& settings)
    : _settings(settings),
      _reverb(sampleRate, settings.reverbSize), _lowPass{OnePole(settings.lowPassHz, sampleRate),
                                                         OnePole(settings.lowPassHz, sampleRate)},
      _rumble{OnePole(settings.highPassHz, sampleRate), OnePole(settings.highPassHz, sampleRate)},
      _low{OnePole(300.0, sampleRate), OnePole(300.0, sampleRate)}, _presenceLow{OnePole(1000.0, sampleRate),
                                                                                 OnePole(1000.0, sampleRate)},
      _presenceHigh{OnePole(4000.0, sampleRate), OnePole(4000.0, sampleRate)},
      _lowGain(static_cast<float>(std::pow(10.0, settings.lowShelfDb / 20.0)) - 1.0f),
      _presenceGain(static_cast<float>(std::pow(10.0, settings.presenceDb / 20.0)) - 1.0f),
      _target(std::pow(10.0, settings.targetRmsDb / 20.0)), _power(_target * _target),
      _powerCoefficient(Coefficient(3.0, sampleRate)), _upCoefficient(Coefficient(4.0, sampleRate)),
      _downCoefficient(Coefficient(1.5, sampleRate)),
      _trim(static_cast<float>(std::pow(10.0, settings.trimDb / 20.0))),
      _fadeFrames(static_cast<std::size_t>(settings.fadeInSeconds * sampleRate)) {}

void StreamMaster::Process(const float* left, const float* right, float* out, std::size_t frames) {
    // The gain stays within 9 dB either way of the piece's own level, so a quiet passage is lifted
    // gently rather than pumped up.
    constexpr double MIN_GAIN = 0.35;
    constexpr double MAX_GAIN = 2.8;
    const float dryGain = 1.0f - 0.5f * _settings.reverbMix;
    for (std::size_t i = 0; i < frames; ++i) {
        float fade = _trim;
        if (_frame < _fadeFrames) {
            const double x = static_cast<double>(_frame) / static_cast<double>(_fadeFrames);
            fade *= static_cast<float>(0.5 - 0.5 * std::cos(PI * x));
            ++_frame;
        }
        const StereoFrame dry{left[i] * fade, right[i] * fade};
        StereoFrame wet = _reverb.Process(dry);
        // A narrower hall keeps its level when a phone or a laptop folds the two sides into one.
        const float wetMid = 0.5f * (wet.left + wet.right);
        const float wetSide = 0.5f * (wet.left - wet.right) * _settings.reverbWidth;
        wet = {wetMid + wetSide, wetMid - wetSide};
        float l = dry.left * dryGain + wet.left * _settings.reverbMix;
        float r = dry.right * dryGain + wet.right * _settings.reverbMix;
        l = _lowPass[0].Process(l);
        r = _lowPass[1].Process(r);
        l -= _rumble[0].Process(l);
        r -= _rumble[1].Process(r);
        // The small-speaker voicing: a shelf under 300 Hz and a broad lift from 1 to 4 kHz (the band
        // between two low-passes).
        l += _lowGain * _low[0].Process(l) +
             _presenceGain * (_presenceHigh[0].Process(l) - _presenceLow[0].Process(l));
        r += _lowGain * _low[1].Process(r) +
             _presenceGain * (_presenceHigh[1].Process(r) - _presenceLow[1].Process(r));
        _power +=
            (0.5 * (static_cast<double>(l) * l + static_cast<double>(r) * r) - _power) * _powerCoefficient;
        const double wanted = std::clamp(_target / std::sqrt(std::max(_power, 1e-12)), MIN_GAIN, MAX_GAIN);
        _gain += (wanted - _gain) * (wanted < _gain ? _downCoefficient : _upCoefficient);
        out[2 * i] = SoftCeiling(l * static_cast<float>(_gain));
        out[2 * i + 1] = SoftCeiling(r * static_cast<float>(_gain));
    }
}

// Filters first and measures afterwards, so rumble that is removed does not count towards the
// level.
std::shared_ptr<const engine::AudioClip> Master(const StereoBuffer& buffer, const MasterSettings& settings) {
    const std::size_t frames = buffer.Frames();
    std::array<OnePole, 2> lowPass{OnePole(settings.lowPassHz, buffer.rate),
                                   OnePole(settings.lowPassHz, buffer.rate)};
    std::array<OnePole, 2> rumble{OnePole(settings.highPassHz, buffer.rate),
                                  OnePole(settings.highPassHz, buffer.rate)};
    StereoBuffer filtered(buffer.rate, frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = lowPass[0].Process(buffer.left[i]);
        const float r = lowPass[1].Process(buffer.right[i]);
        filtered.left[i] = l - rumble[0].Process(l);
        filtered.right[i] = r - rumble[1].Process(r);
    }
    const double rms = Rms(filtered.left, filtered.right);
    // A target of -20 dB is 0.1, so a measured 0.05 gives a gain of 2. Silence gets gain 0 instead
    // of a division by zero.
    const auto gain = static_cast<float>(rms > 0.0 ? std::pow(10.0, settings.targetRmsDb / 20.0) / rms : 0.0);
    std::vector<float> interleaved(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = SoftCeiling(filtered.left[i] * gain);
        interleaved[2 * i + 1] = SoftCeiling(filtered.right[i] * gain);
    }
    return std::make_shared<const engine::AudioClip>(interleaved, buffer.rate, 2);
}

} // namespace content::synth
