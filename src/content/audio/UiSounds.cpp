#include "content/audio/SoundMakers.h"
#include "content/audio/Synth.h"

#include <cmath>

namespace content {

namespace {

// A decaying sine sliding from `fromHz` to `toHz` (exponentially, over `glide` seconds).
void AddGlide(synth::StereoBuffer& buffer, double start, double fromHz, double toHz, double glide,
              double decay, float level) {
    const auto first = static_cast<std::size_t>(start * buffer.rate);
    const auto count = static_cast<std::size_t>(6.0 * decay * buffer.rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / glide);
        const double attack = std::min(1.0, t / 0.0015);
        buffer.Add(first + i, static_cast<float>(attack * std::exp(-t / decay)) * level * synth::Sine(phase),
                   synth::Pan());
        phase += hz / buffer.rate;
    }
}

// A puff of low-passed noise: the contact of a finger or the splash of a drop.
void AddPuff(synth::StereoBuffer& buffer, double start, double cutoffHz, double decay, float level,
             std::uint64_t seed) {
    synth::Rng rng(seed);
    synth::OnePole first(cutoffHz, buffer.rate);
    synth::OnePole second(cutoffHz, buffer.rate);
    const auto begin = static_cast<std::size_t>(start * buffer.rate);
    const auto count = static_cast<std::size_t>(6.0 * decay * buffer.rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / buffer.rate;
        const float noise = second.Process(first.Process(static_cast<float>(rng.Uniform(-1.0, 1.0))));
        buffer.Add(begin + i, noise * level * static_cast<float>(std::exp(-t / decay)), synth::Pan());
    }
}

} // namespace

std::shared_ptr<const engine::AudioClip> MakeClick() {
    synth::StereoBuffer buffer(synth::SHOT_RATE, synth::SHOT_RATE / 12);
    // A muted wooden tick: a low body that drops in pitch and dies within a few milliseconds.
    AddGlide(buffer, 0.0, 1100.0, 700.0, 0.004, 0.010, 1.0f);
    AddGlide(buffer, 0.0, 2300.0, 1800.0, 0.003, 0.003, 0.25f);
    AddPuff(buffer, 0.0, 2500.0, 0.002, 0.6f, 7);
    return synth::Master(buffer, {.lowPassHz = 5000.0, .highPassHz = 80.0, .targetRmsDb = -28.0f});
}

std::shared_ptr<const engine::AudioClip> MakeFeedPlop() {
    synth::StereoBuffer buffer(synth::SHOT_RATE, synth::SHOT_RATE * 2 / 5);
    // The drop meets the surface (a soft splash and a thump), then the trapped air rings upwards.
    AddPuff(buffer, 0.0, 1800.0, 0.012, 0.35f, 11);
    AddGlide(buffer, 0.0, 140.0, 90.0, 0.02, 0.025, 0.5f);
    AddGlide(buffer, 0.008, 260.0, 720.0, 0.03, 0.045, 1.0f);
    AddGlide(buffer, 0.075, 620.0, 1100.0, 0.02, 0.02, 0.3f);
    return synth::Master(buffer, {.lowPassHz = 4500.0, .highPassHz = 60.0, .targetRmsDb = -26.0f});
}

} // namespace content
