#pragma once

// What a listener would notice in a long rendering, measured as it streams past (an hour is never held in
// memory): how the pitch mix moves from one five-minute window to the next, where notes start, the
// quietest stretches, how well the whole fits a key, loudness as BS.1770 measures it in stereo and folded
// to mono, where the energy lies in the spectrum, and clipping.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace audio {

using Chroma = std::array<double, 12>; ///< energy per pitch class, C first

/// A key: its tonic's pitch class (0 = C) and whether it is major (else minor).
struct Key {
    int tonic = 0;
    bool major = true;
};

/// How well `chroma` fits each of the 24 keys (Krumhansl-Kessler profiles, Pearson correlation).
struct KeyFit {
    double named = 0.0; ///< correlation with the key asked about
    Key bestOther;      ///< the best fitting of the other 23 keys
    double bestOtherFit = 0.0;
};
[[nodiscard]] KeyFit FitKey(const Chroma& chroma, Key named);

/// Cosine of the angle between two pitch mixes (1: the same mix).
[[nodiscard]] double Cosine(const Chroma& a, const Chroma& b);

/// One five-minute stretch (the last may be shorter).
struct Window {
    double startSeconds = 0.0;
    Chroma chroma{};
    Chroma bassChroma{};   ///< pitch classes below 250 Hz
    double loudness = 0.0; ///< LUFS, gated
    double centroidHz = 0.0;
    double onsetsPerMinute = 0.0;
};

struct Figures {
    double seconds = 0.0;
    std::vector<Window> windows;
    double leastAlikeCosine = 1.0; ///< of any two full windows
    std::size_t leastAlikeA = 0;
    std::size_t leastAlikeB = 0;
    Chroma chroma{};
    Chroma bassChroma{};
    std::size_t onsets = 0;
    double longestWithoutOnset = 0.0; ///< seconds
    double longestWithoutOnsetAt = 0.0;
    double longestQuiet = 0.0; ///< seconds in a row below -60 dBFS (10 ms RMS)
    double longestQuietAt = 0.0;
    double loudness = 0.0;      ///< LUFS, gated, stereo
    double monoLoudness = 0.0;  ///< LUFS, gated, both channels carrying (L + R) / 2
    double lowShare = 0.0;      ///< energy share below 250 Hz
    double presenceShare = 0.0; ///< energy share from 1 to 4 kHz
    std::size_t clipped = 0;    ///< samples at or beyond full scale
};

/// Feeds interleaved stereo frames and collects the Figures. `skipSeconds` at the start (a fade in) are
/// left out of the quiet and onset figures.
class SoundAnalysis {
public:
    explicit SoundAnalysis(int sampleRate, double skipSeconds = 3.0, double windowSeconds = 300.0);
    ~SoundAnalysis();
    SoundAnalysis(const SoundAnalysis&) = delete;
    SoundAnalysis& operator=(const SoundAnalysis&) = delete;
    void Add(std::span<const float> stereo);
    [[nodiscard]] Figures Finish();

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

/// The onset times (seconds) of mono `samples`: spectral flux of a log spectrum in which whatever lies
/// more than 40 dB below the frame's loudest part is masked, picked against its own running median.
/// Exposed for tests; SoundAnalysis uses the same detector.
[[nodiscard]] std::vector<double> Onsets(std::span<const float> samples, int sampleRate);

} // namespace audio
