/*
 * Synthesises endless stereo water noise: MakeWater hands the clip a factory, and each generator
 * it makes renders on demand in chunks of at most 256 frames. For each chunk the generator first
 * schedules and starts bubbles, then has two Flow objects overwrite the side buffers, adds the
 * sounding bubbles on top, and masters the mix into the caller's interleaved buffer. Bubble
 * voices, filters, random generators and the clock keep their state between chunks, so chunks have
 * to be rendered in order.
 */
#include "content/audio/SoundMakers.h"
#include "content/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace content {

namespace {

using synth::STREAM_RATE;

constexpr std::size_t CHUNK = 256;
// Filter settings follow their wandering goals every CONTROL frames: slow enough to be cheap, fast
// enough that no step can be heard.
constexpr std::size_t CONTROL = 32;
constexpr std::size_t MAX_BUBBLES = 48;

// One small bubble: a short sine whose pitch rises as it shrinks, fading fast.
class Bubble {
public:
    // The envelope's factor per frame brings it to 1/e after 0.3 of the length. A bubble of 0.1 s
    // lasts 2400 frames and has decayed to about 0.036 at its end, where the tail closes it.
    Bubble(double hz, double seconds, float level, synth::Pan pan)
        : _step(hz / STREAM_RATE), _frames(static_cast<std::size_t>(seconds * STREAM_RATE)),
          _decay(std::exp(-1.0 / (0.3 * seconds * STREAM_RATE))), _level(level), _pan(pan) {}

    // Adds to the buffers and resumes where the last call stopped, since even the shortest bubble
    // (0.04 s, 960 frames) outlasts a chunk. Returning false makes RenderVoices drop the voice.
    bool Render(float* left, float* right, std::size_t frames) {
        for (std::size_t i = 0; i < frames && _frame < _frames; ++i, ++_frame) {
            const double progress = static_cast<double>(_frame) / static_cast<double>(_frames);
            const double attack = std::min(1.0, static_cast<double>(_frame) / (0.004 * STREAM_RATE));
            // The last tenth fades to nothing, so a bubble never ends on a step.
            const double tail = std::min(1.0, (1.0 - progress) * 10.0);
            const float sample = static_cast<float>(attack * tail * _envelope) * _level * synth::Sine(_phase);
            left[i] += sample * _pan.left;
            right[i] += sample * _pan.right;
            _envelope *= _decay;
            // The step grows to nearly 1.7 times its start: a 400 Hz bubble ends close to 680 Hz.
            _phase += _step * (1.0 + 0.7 * progress);
        }
        return _frame < _frames;
    }

private:
    double _step;
    std::size_t _frames;
    double _decay;
    float _level;
    synth::Pan _pan;
    std::size_t _frame = 0;
    double _phase = 0.0;
    double _envelope = 1.0;
};

// One side of the rush: noise through a band-pass whose centre, width and level wander on their own.
class Flow {
public:
    explicit Flow(std::uint64_t seed)
        : _noise(seed), _centre(300.0, 620.0, 9.0, seed + 1), _level(0.55, 1.0, 7.0, seed + 2),
          _ripple(0.0, 0.35, 2.5, seed + 3) {}

    void Render(float* out, std::size_t frames) {
        for (std::size_t i = 0; i < frames; ++i) {
            // The countdown lives in the object because a request's last chunk can be shorter than
            // CONTROL; the spacing of updates then stays at 32 frames across calls.
            if (_untilControl == 0) {
                const double dt = static_cast<double>(CONTROL) / STREAM_RATE;
                _body.Set(_centre.Next(dt), 0.8, STREAM_RATE);
                _gain = static_cast<float>(_level.Next(dt) * (1.0 - _ripple.Next(dt) * 0.5));
                _untilControl = CONTROL;
            }
            --_untilControl;
            const float band = _body.Process(static_cast<float>(_noise.Uniform(-1.0, 1.0)));
            const float smoothed = _gain - _gainSmoothed;
            // Follows the stepped gain with a time constant of about 500 frames (21 ms), which
            // hides the jumps made at each control update.
            _gainSmoothed += smoothed * 0.002f;
            out[i] = _soft.Process(0.85f * band + 0.15f * _body.lowPass) * _gainSmoothed;
        }
    }

private:
    synth::Rng _noise;
    synth::Wander _centre;
    synth::Wander _level;
    synth::Wander _ripple;
    synth::StateVariable _body{420.0, 0.8, STREAM_RATE};
    synth::OnePole _soft{1400.0, STREAM_RATE};
    std::size_t _untilControl = 0;
    float _gain = 0.8f;
    float _gainSmoothed = 0.8f;
};

// Water flowing in the tank: a wide rush of filtered noise (independent on each side) and small bubbles
// that come at random, now sparse, now in little gurgling clusters as from a filter outlet.
class WaterGenerator : public engine::AudioGenerator {
public:
    explicit WaterGenerator(std::uint64_t seed)
        : _rng(seed * 0x9E3779B97F4A7C15ull + 303), _left(seed * 2 + 101), _right(seed * 2 + 202),
          _bubbleRate(0.4, 2.6, 12.0, seed + 404), _master(STREAM_RATE, {.reverbMix = 0.2f,
                                                                         .reverbSize = 0.5f,
                                                                         .lowPassHz = 3500.0,
                                                                         .highPassHz = 90.0,
                                                                         .targetRmsDb = -27.0f}) {
        _bubbles.reserve(MAX_BUBBLES);
        _pending.reserve(MAX_BUBBLES);
        _untilBubble = NextGap();
    }

    void Generate(std::span<float> out) override {
        float* at = out.data();
        for (std::size_t frames = out.size() / 2; frames > 0;) {
            const std::size_t chunk = std::min(frames, CHUNK);
            RenderChunk(at, chunk);
            at += 2 * chunk;
            frames -= chunk;
        }
    }

private:
    // The draw stops at 0.999 so the logarithm stays finite: at 0.4 clusters per second the
    // longest gap is about 17 s, the mean about 2.5 s.
    double NextGap() {
        // Exponential gaps: a Poisson stream of bubble clusters at the current rate.
        return -std::log(1.0 - _rng.Uniform(0.0, 0.999)) / _bubbleRate.Value();
    }

    void AddCluster() {
        const int count = _rng.Below(1, 5);
        const auto pan = synth::Pan(static_cast<float>(_rng.Uniform(-0.7, 0.7)));
        for (int c = 0; c < count && _bubbles.size() < MAX_BUBBLES; ++c) {
            const double delay = 0.06 * c + _rng.Uniform(0.0, 0.03);
            _pending.push_back({_time + delay, _rng.Uniform(380.0, 1000.0), _rng.Uniform(0.04, 0.12),
                                static_cast<float>(_rng.Uniform(0.04, 0.10)), pan});
        }
    }

    void RenderChunk(float* out, std::size_t frames) {
        const double seconds = static_cast<double>(frames) / STREAM_RATE;
        _bubbleRate.Next(seconds);
        _untilBubble -= seconds;
        // Adding the gap to the remainder keeps the average rate when a chunk oversteps, and
        // several clusters can fall into one chunk.
        while (_untilBubble <= 0.0) {
            AddCluster();
            _untilBubble += NextGap();
        }
        // The predicate moves due bubbles into the pool and reports them for removal. Start times
        // are compared with the chunk's start, so a bubble can begin up to one chunk (about 11 ms)
        // late, or later still while the pool is full.
        std::erase_if(_pending, [this](const PendingBubble& bubble) {
            if (bubble.start > _time || _bubbles.size() >= MAX_BUBBLES) {
                return false;
            }
            _bubbles.emplace_back(bubble.hz, bubble.seconds, bubble.level, bubble.pan);
            return true;
        });
        // Flow assigns while RenderVoices adds, so the rush has to be rendered first or it would
        // wipe out the bubbles.
        _left.Render(_leftBuffer.data(), frames);
        _right.Render(_rightBuffer.data(), frames);
        synth::RenderVoices(_bubbles, _leftBuffer.data(), _rightBuffer.data(), frames);
        _master.Process(_leftBuffer.data(), _rightBuffer.data(), out, frames);
        _time += seconds;
    }

    struct PendingBubble {
        double start;
        double hz;
        double seconds;
        float level;
        synth::Pan pan;
    };

    synth::Rng _rng;
    Flow _left;
    Flow _right;
    synth::Wander _bubbleRate;
    synth::StreamMaster _master;
    std::vector<Bubble> _bubbles;
    std::vector<PendingBubble> _pending;
    std::array<float, CHUNK> _leftBuffer{};
    std::array<float, CHUNK> _rightBuffer{};
    double _time = 0.0;
    double _untilBubble = 0.0;
};

} // namespace

std::shared_ptr<const engine::AudioClip> MakeWater(std::uint64_t seed) {
    return engine::AudioClip::Streamed(STREAM_RATE, 2,
                                       [seed] { return std::make_unique<WaterGenerator>(seed); });
}

} // namespace content
