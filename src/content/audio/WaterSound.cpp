#include "content/audio/SoundMakers.h"
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

using synth::PI;

constexpr double LOOP_SECONDS = 24.0;
constexpr int BUBBLES = 46;

// A slow wave that completes `cycles` whole periods per loop, so it joins itself at the seam.
double Swell(double t, int cycles, double phase) {
    return std::sin(2.0 * PI * (cycles * t / LOOP_SECONDS + phase));
}

// Noise shaped into a soft rush: band-passed low, swelling slowly. The noise itself repeats with the
// loop, and the filters run over it twice so their state at the seam is the steady one.
std::vector<float> Flow(std::size_t frames, std::uint64_t seed, double phase) {
    synth::Rng rng(seed);
    std::vector<float> noise(frames);
    for (float& sample : noise) {
        sample = static_cast<float>(rng.Uniform(-1.0, 1.0));
    }
    synth::StateVariable body(420.0, 0.8, synth::LOOP_RATE);
    synth::OnePole soft(1400.0, synth::LOOP_RATE);
    std::vector<float> out(frames);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / synth::LOOP_RATE;
            body.Set(420.0 + 140.0 * Swell(t, 2, phase), 0.8, synth::LOOP_RATE);
            const float band = body.Process(noise[i]);
            const float mix = soft.Process(0.85f * band + 0.15f * body.lowPass);
            const auto level =
                static_cast<float>(0.75 + 0.15 * Swell(t, 3, phase) + 0.1 * Swell(t, 7, 2 * phase));
            out[i] = mix * level;
        }
    }
    return out;
}

// One small bubble: a short sine whose pitch rises as it shrinks, fading fast.
void AddBubble(synth::StereoBuffer& buffer, double start, double hz, double seconds, float level,
               synth::Pan pan) {
    const auto first = static_cast<std::size_t>(start * buffer.rate);
    const auto count = static_cast<std::size_t>(seconds * buffer.rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const double attack = std::min(1.0, t / 0.004);
        const double envelope = attack * std::exp(-t / (0.3 * seconds));
        buffer.Add(first + i, static_cast<float>(envelope) * level * synth::Sine(phase), pan);
        phase += hz * (1.0 + 0.7 * t / seconds) / buffer.rate;
    }
}

} // namespace

std::shared_ptr<const engine::AudioClip> MakeWaterLoop() {
    const auto loopFrames = static_cast<std::size_t>(LOOP_SECONDS * synth::LOOP_RATE);
    synth::StereoBuffer buffer(synth::LOOP_RATE, loopFrames + synth::LOOP_RATE);
    // Independent noise on each side makes the rush wide instead of a point in the middle.
    std::ranges::copy(Flow(loopFrames, 101, 0.0), buffer.left.begin());
    std::ranges::copy(Flow(loopFrames, 202, 0.37), buffer.right.begin());

    synth::Rng rng(303);
    for (int i = 0; i < BUBBLES; ++i) {
        const double start = rng.Uniform(0.0, LOOP_SECONDS);
        // Bubbles come in little clusters now and then, like a filter outlet gurgling.
        const int cluster = rng.Below(1, 4);
        for (int c = 0; c < cluster; ++c) {
            AddBubble(buffer, start + 0.06 * c + rng.Uniform(0.0, 0.03), rng.Uniform(380.0, 1000.0),
                      rng.Uniform(0.04, 0.12), static_cast<float>(rng.Uniform(0.04, 0.10)),
                      synth::Pan(static_cast<float>(rng.Uniform(-0.7, 0.7))));
        }
    }
    synth::FoldTail(buffer, loopFrames);
    return synth::Master(std::move(buffer), {.reverbMix = 0.2f,
                                             .reverbSize = 0.5f,
                                             .lowPassHz = 3500.0,
                                             .highPassHz = 90.0,
                                             .targetRmsDb = -27.0f});
}

} // namespace content
