#include "content/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace content::synth {

namespace {

constexpr std::size_t SINE_TABLE_SIZE = 4096;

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

// One channel of a small Freeverb-like hall; the right channel uses slightly longer lines so the two
// sides decorrelate into a wide, soft space.
class Hall {
public:
    Hall(int sampleRate, float size, std::size_t spread) {
        constexpr std::array<int, 6> COMBS = {1116, 1188, 1277, 1356, 1422, 1557};
        constexpr std::array<int, 3> ALLPASSES = {556, 441, 341};
        const double scale = sampleRate / 44100.0;
        const float feedback = 0.70f + 0.27f * std::clamp(size, 0.0f, 1.0f);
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

double Rms(const std::vector<float>& left, const std::vector<float>& right) {
    double sum = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    return left.empty() ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(left.size())));
}

// Runs `process(frame)` over the buffer once, or for loops twice, calling `keep(frame)` only on the pass
// whose filter states have already wrapped around.
template <typename Process>
void Passes(std::size_t frames, bool loop, Process process) {
    if (loop) {
        for (std::size_t i = 0; i < frames; ++i) {
            process(i, false);
        }
    }
    for (std::size_t i = 0; i < frames; ++i) {
        process(i, true);
    }
}

// Leaves quiet samples untouched and bends the rare loud ones smoothly under the ceiling.
float SoftCeiling(float x) {
    constexpr float KNEE = 0.7f;
    constexpr float CEILING = 0.891f; // -1 dBFS
    const float magnitude = std::abs(x);
    if (magnitude <= KNEE) {
        return x;
    }
    const float bent = KNEE + (CEILING - KNEE) * std::tanh((magnitude - KNEE) / (CEILING - KNEE));
    return std::copysign(bent, x);
}

} // namespace

Pan::Pan(float position) {
    const double angle = (std::clamp(position, -1.0f, 1.0f) + 1.0) * PI / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

std::uint64_t Rng::NextBits() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}

double Rng::Uniform(double a, double b) {
    return a + (b - a) * static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

int Rng::Below(int a, int b) {
    return b <= a ? a : a + static_cast<int>(NextBits() % static_cast<std::uint64_t>(b - a));
}

float Sine(double phase) {
    const double wrapped = Wrap(phase);
    const double position = wrapped * SINE_TABLE_SIZE;
    const auto index = static_cast<std::size_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return SINE_TABLE[index] + (SINE_TABLE[index + 1] - SINE_TABLE[index]) * fraction;
}

double NoteHz(double midiNote) {
    return 440.0 * std::exp2((midiNote - 69.0) / 12.0);
}

void OnePole::SetCutoff(double cutoffHz, int sampleRate) {
    _a = static_cast<float>(1.0 - std::exp(-2.0 * PI * cutoffHz / sampleRate));
}

void StateVariable::Set(double cutoffHz, double q, int sampleRate) {
    _f = static_cast<float>(2.0 * std::sin(PI * std::min(cutoffHz, sampleRate / 6.0) / sampleRate));
    _damping = static_cast<float>(1.0 / std::max(q, 0.5));
}

float StateVariable::Process(float x) {
    lowPass += _f * _band;
    const float high = x - lowPass - _damping * _band;
    _band += _f * high;
    return _band;
}

void FoldTail(StereoBuffer& buffer, std::size_t loopFrames) {
    for (std::size_t i = loopFrames; i < buffer.Frames(); ++i) {
        buffer.left[i % loopFrames] += buffer.left[i];
        buffer.right[i % loopFrames] += buffer.right[i];
    }
    buffer.left.resize(loopFrames);
    buffer.right.resize(loopFrames);
}

std::shared_ptr<const engine::AudioClip> Master(StereoBuffer buffer, const MasterSettings& settings) {
    const std::size_t frames = buffer.Frames();
    if (settings.reverbMix > 0.0f) {
        Hall hallLeft(buffer.rate, settings.reverbSize, 0);
        Hall hallRight(buffer.rate, settings.reverbSize, 23);
        StereoBuffer wet(buffer.rate, frames);
        Passes(frames, settings.loop, [&](std::size_t i, bool keep) {
            // Both halls hear the mid signal; their different lengths make the width.
            const float mid = 0.5f * (buffer.left[i] + buffer.right[i]);
            const float l = hallLeft.Process(mid);
            const float r = hallRight.Process(mid);
            if (keep) {
                wet.left[i] = l;
                wet.right[i] = r;
            }
        });
        const double wetRms = Rms(wet.left, wet.right);
        const double dryRms = Rms(buffer.left, buffer.right);
        const auto wetGain = static_cast<float>(wetRms > 0.0 ? settings.reverbMix * dryRms / wetRms : 0.0);
        const float dryGain = 1.0f - 0.5f * settings.reverbMix;
        for (std::size_t i = 0; i < frames; ++i) {
            buffer.left[i] = buffer.left[i] * dryGain + wet.left[i] * wetGain;
            buffer.right[i] = buffer.right[i] * dryGain + wet.right[i] * wetGain;
        }
    }

    std::array<OnePole, 2> lowPass{OnePole(settings.lowPassHz, buffer.rate),
                                   OnePole(settings.lowPassHz, buffer.rate)};
    std::array<OnePole, 2> rumble{OnePole(settings.highPassHz, buffer.rate),
                                  OnePole(settings.highPassHz, buffer.rate)};
    StereoBuffer filtered(buffer.rate, frames);
    Passes(frames, settings.loop, [&](std::size_t i, bool keep) {
        const float l = lowPass[0].Process(buffer.left[i]);
        const float r = lowPass[1].Process(buffer.right[i]);
        const float outLeft = l - rumble[0].Process(l);
        const float outRight = r - rumble[1].Process(r);
        if (keep) {
            filtered.left[i] = outLeft;
            filtered.right[i] = outRight;
        }
    });

    const double rms = Rms(filtered.left, filtered.right);
    const auto gain = static_cast<float>(rms > 0.0 ? std::pow(10.0, settings.targetRmsDb / 20.0) / rms : 0.0);
    std::vector<float> interleaved(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = SoftCeiling(filtered.left[i] * gain);
        interleaved[2 * i + 1] = SoftCeiling(filtered.right[i] * gain);
    }
    return std::make_shared<const engine::AudioClip>(std::move(interleaved), buffer.rate, 2);
}

} // namespace content::synth
