/*
 * Measures a clip's loudness and its jumps between samples in passes over the sample data; an
 * empty clip keeps the default levels and reports only its length.
 */
#include "content/audio/ClipStats.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

double Decibels(double amplitude) {
    // An amplitude of 1e-6 is exactly -120 dB, so the floor meets the curve without a gap and zero
    // never reaches the logarithm.
    return amplitude > 1e-6 ? 20.0 * std::log10(amplitude) : -120.0;
}

} // namespace

ClipStats Measure(const engine::AudioClip& clip) {
    ClipStats stats;
    const std::size_t frames = clip.FrameCount();
    stats.seconds = clip.Length();
    // Returning here also keeps the RMS below from dividing by zero.
    if (frames == 0) {
        return stats;
    }
    double sum = 0.0;
    for (float sample : clip.Samples()) {
        stats.peak = std::max(stats.peak, std::abs(sample));
        sum += static_cast<double>(sample) * sample;
    }
    for (int channel = 0; channel < clip.Channels(); ++channel) {
        for (std::size_t i = 1; i < frames; ++i) {
            stats.largestStep =
                std::max(stats.largestStep, std::abs(clip.Sample(i, channel) - clip.Sample(i - 1, channel)));
        }
        stats.seamJump =
            std::max(stats.seamJump, std::abs(clip.Sample(0, channel) - clip.Sample(frames - 1, channel)));
    }
    stats.peakDb = Decibels(stats.peak);
    stats.rmsDb = Decibels(std::sqrt(sum / static_cast<double>(clip.Samples().size())));
    return stats;
}

} // namespace content
