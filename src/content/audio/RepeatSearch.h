#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace content {

/// Finds the longest stretch of a rendering that is heard again elsewhere in it, the way a listener would
/// notice a loop. The sound is described every HOP_SECONDS by its energy in BANDS bands (100 Hz to 6 kHz,
/// log-spaced, in dB), with each band's slow average over ten seconds taken away, so what is compared is
/// what happens (notes, swells, bubbles) rather than the steady colour of the sound. Two moments are alike
/// by the cosine of their descriptions; a stretch repeats where the mean likeness over every WINDOW_SECONDS
/// of it, against the stretch one lag later, stays at or above MATCH. Every lag is tried (normalised
/// cross-correlation of short windows along each diagonal), so nothing is sampled or guessed.
class RepeatSearch {
public:
    static constexpr double HOP_SECONDS = 0.1;
    static constexpr std::size_t BANDS = 48;
    static constexpr double WINDOW_SECONDS = 2.0;
    static constexpr double MATCH = 0.8;

    explicit RepeatSearch(int sampleRate);

    /// Adds the next frames of the rendering: interleaved stereo.
    void Add(std::span<const float> stereo);

    struct Result {
        double longestSeconds = 0.0; ///< longest stretch heard again (0 when none of WINDOW_SECONDS is)
        double firstAt = 0.0;        ///< where that stretch starts, seconds into the rendering
        double againAt = 0.0;        ///< where it is heard again
        double bestTenSeconds = 0.0; ///< highest mean likeness of any 10 s against any other 10 s (1 = same)
    };
    /// Searches every lag of at least `minimumLagSeconds`.
    [[nodiscard]] Result Find(double minimumLagSeconds = WINDOW_SECONDS) const;

private:
    void Describe();

    int _rate;
    std::size_t _hop;
    std::vector<float> _window; ///< the latest FFT_SIZE mono samples, oldest first
    std::size_t _sinceHop = 0;
    std::vector<float> _bands; ///< BANDS values per hop
};

} // namespace content
