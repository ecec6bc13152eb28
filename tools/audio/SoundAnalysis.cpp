/*
 * Measures a stereo stream in one pass and turns what it gathered into figures at the end. Each
 * stereo frame goes to an onset detector fed with the mid signal, to one spectrum framer per
 * channel, to a count of quiet 10 ms blocks and to K-weighting filters that leave one energy per
 * 100 ms. The spectra add up into pitch-class totals per window, from which the key fit and the
 * likeness of windows are judged. Finish runs after the last Add, because onset picking, loudness
 * gating and window comparison need the whole recording. The initial skip affects the onset gaps
 * and quiet runs, not loudness or spectra.
 */
#include "SoundAnalysis.h"

#include "content/audio/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace audio {

namespace {

using Complex = std::complex<double>;

// Divides by n rather than n - 1, which gives the periodic form: it starts at 0, reaches 1 at n /
// 2 and averages one half, a mean that the scaling in Magnitudes relies on.
std::vector<double> Hann(std::size_t n) {
    std::vector<double> window(n);
    for (std::size_t i = 0; i < n; ++i) {
        window[i] =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    }
    return window;
}

// Magnitudes of the first half of the windowed spectrum of `frame`, scaled so that a full-scale sine peaks
// near 1.
void Magnitudes(std::span<const double> frame, const std::vector<double>& window, std::vector<Complex>& work,
                std::vector<double>& out) {
    // `frame` must hold at least as many samples as the window. `work` and `out` belong to the
    // caller, so their memory is reused from frame to frame.
    const std::size_t n = window.size();
    work.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        work[i] = frame[i] * window[i];
    }
    content::Fft(work);
    out.resize(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        // A sine of amplitude 1 puts n / 2 into its positive bin and the Hann window halves that
        // to n / 4, so 4 / n brings it back to 1. For n = 1024: 256 * 4 / 1024 = 1.
        out[k] = std::abs(work[k]) * 4.0 / static_cast<double>(n);
    }
}

// Rounds to the nearest equal-tempered note with A at 440 Hz: 261.6 Hz gives MIDI 60 and so class
// 0. `hz` must be above zero for the logarithm.
int PitchClass(double hz) {
    const auto midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
    // The second modulo keeps notes below MIDI 0 in range: -3 % 12 is -3 in C++, which becomes 9.
    return ((midi % 12) + 12) % 12;
}

// Keeps the last `size` samples of a stream and hands out a frame every `hop` samples.
class Framer {
public:
    Framer(std::size_t size, std::size_t hop) : _size(size), _hop(hop) {}
    template <typename F>
    void Add(double x, F&& onFrame) {
        _buffer.push_back(x);
        if (_buffer.size() == _size) {
            // The span points into the buffer that is trimmed next, so the callback must use or
            // copy it before returning.
            onFrame(std::span<const double>(_buffer));
            // What stays is the overlap: with size 1024 and hop 256, 768 samples remain and the
            // next frame comes 256 samples later. A hop above the size is capped, so frames then
            // follow end to end.
            _buffer.erase(_buffer.begin(),
                          _buffer.begin() + static_cast<std::ptrdiff_t>(std::min(_hop, _size)));
        }
    }

private:
    std::size_t _size;
    std::size_t _hop;
    std::vector<double> _buffer;
};

// The spectral flux onset detector: how far the log spectrum, in bands a semitone wide, rises above what
// each band held just before.
class OnsetDetector {
public:
    // At 48 kHz a frame spans about 21 ms and flux values lie 5.3 ms apart; the counts in Times
    // and LAG are in these hops.
    static constexpr std::size_t SIZE = 1024;
    static constexpr std::size_t HOP = 256;

    explicit OnsetDetector(int rate)
        : _rate(rate), _framer(SIZE, HOP), _window(Hann(SIZE)),
          _low(static_cast<std::size_t>(80.0 * SIZE / rate)),
          _high(std::min(SIZE / 2, static_cast<std::size_t>(8000.0 * SIZE / rate))), _band(SIZE / 2, 0) {
        // Bins are summed into bands a semitone wide (or one bin where bins are wider).
        for (std::size_t k = _low; k < _high; ++k) {
            const double hz = static_cast<double>(k) * rate / SIZE;
            const long semitone = std::lround(12.0 * std::log2(hz / 80.0));
            // A bin opens a new band when its semitone is higher than the current one. At 48 kHz
            // bins 2 and 3 round to semitones 3 and 10 and stand alone, while bins 101 and 102
            // both round to 71 and share a band.
            if (k > _low && semitone <= _semitoneOf) {
                _band[k] = _bandCount - 1;
                continue;
            }
            _semitoneOf = semitone;
            _band[k] = _bandCount++;
        }
    }

    void Add(double x) {
        _framer.Add(x, [this](std::span<const double> frame) { Frame(frame); });
    }

    // Works on the stored flux afterwards because a peak is judged against values on both sides of
    // it. It changes nothing, so it can be called again.
    [[nodiscard]] std::vector<double> Times() const {
        // A peak of the flux that stands out from its running median by a margin, at most one per 50 ms.
        constexpr double MARGIN = 15.0;
        // Counted in hops each side: the median covers up to 81 values, and a peak must top three
        // neighbours each way. Both ranges are cut short at the ends of the recording.
        constexpr std::ptrdiff_t AROUND = 40;
        constexpr std::ptrdiff_t PEAK = 3;
        std::vector<double> times;
        const auto n = static_cast<std::ptrdiff_t>(_flux.size());
        std::vector<double> around;
        double last = -1.0;
        for (std::ptrdiff_t t = 0; t < n; ++t) {
            const double f = _flux[static_cast<std::size_t>(t)];
            // Flux is never negative, so neither is its median; a value at or below MARGIN would
            // fail the later test anyway, and the costly steps are skipped.
            bool peak = f > MARGIN;
            for (std::ptrdiff_t u = std::max<std::ptrdiff_t>(0, t - PEAK);
                 peak && u <= std::min(n - 1, t + PEAK); ++u) {
                // Equal neighbours pass, so a flat top is not lost; the 50 ms gap below then keeps
                // its first point.
                peak = _flux[static_cast<std::size_t>(u)] <= f;
            }
            if (!peak) {
                continue;
            }
            around.assign(_flux.begin() + std::max<std::ptrdiff_t>(0, t - AROUND),
                          _flux.begin() + std::min(n, t + AROUND + 1));
            // Works on a copy, since it reorders its input. Just the middle element needs to be in
            // place, which is cheaper than a full sort.
            std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2),
                             around.end());
            const double median = around[around.size() / 2];
            // Dates the onset to the middle of its frame: at 48 kHz, t = 100 gives (25600 + 512) /
            // 48000 = 0.544 s.
            const double at = static_cast<double>(static_cast<std::size_t>(t) * HOP + SIZE / 2) / _rate;
            // Of two peaks closer than 50 ms the earlier is kept, even when the later is stronger.
            if (f > median + MARGIN && at - last >= 0.05) {
                times.push_back(at);
                last = at;
            }
        }
        return times;
    }

private:
    void Frame(std::span<const double> frame) {
        Magnitudes(frame, _window, _work, _magnitude);
        std::vector<double> levels(_bandCount, 0.0);
        for (std::size_t k = _low; k < _high; ++k) {
            levels[_band[k]] += _magnitude[k] * _magnitude[k];
        }
        double loudest = -120.0;
        for (double& level : levels) {
            // The small addend keeps the logarithm finite, so an empty band reads -120 dB, the
            // value `loudest` starts from.
            level = 10.0 * std::log10(level + 1e-12);
            loudest = std::max(loudest, level);
        }
        // Whatever lies 40 dB below the frame's loudest band (or below -80 dBFS) is masked: it is not heard.
        const double floor = std::max(loudest - 40.0, -80.0);
        // With the loudest band at -20 dB the floor is -60, so a band at -75 is raised to -60;
        // with the loudest at -50 the floor is -80, not -90.
        for (double& level : levels) {
            level = std::max(level, floor);
        }
        // Each band is compared with what a peak follower (falling 40 dB a second, widened over the
        // neighbouring bands so that vibrato does not count) held some 50 ms before: the beating of a
        // held chord returns to a level it had just now, while a note that starts, even a softly blown
        // one, rises well above it.
        double flux = 0.0;
        // The first frame is its own reference, so its flux is 0 and a sound already going when
        // the stream begins is not an onset. Filling all LAG slots gives the next frames something
        // to compare with too.
        if (_held.empty()) {
            _held = levels;
            _lagged.assign(LAG, levels);
        }
        // The slot about to be overwritten is the oldest, LAG hops or 1280 samples back. This is a
        // reference into the ring, so the comparison has to finish before the slot is replaced
        // below.
        const std::vector<double>& before = _lagged[_lagIndex];
        const double release = RELEASE_DB_PER_SECOND * HOP / _rate;
        for (std::size_t b = 0; b < levels.size(); ++b) {
            // Compared with the masking floor of now, so that a floor lifted by a loud note elsewhere does
            // not count as a rise.
            const double reference = std::max(before[b], floor);
            // The first 3 dB of a rise are free in each band. Two bands rising 11 dB each give 8 +
            // 8 = 16, just past the 15 that Times asks for, while one band alone needs more than
            // 18 dB.
            flux += std::max(0.0, levels[b] - reference - RISE_DB);
        }
        // Widens from this frame's levels, not from `_held`, so a loud band reaches one neighbour
        // each way and does not creep further with every frame.
        for (std::size_t b = 0; b < levels.size(); ++b) {
            double widened = levels[b];
            if (b > 0) {
                widened = std::max(widened, levels[b - 1]);
            }
            if (b + 1 < levels.size()) {
                widened = std::max(widened, levels[b + 1]);
            }
            // Follows a rise at once and falls slowly, by 40 * 256 / 48000 = 0.21 dB per hop at 48
            // kHz.
            _held[b] = std::max(widened, _held[b] - release);
        }
        _lagged[_lagIndex] = _held;
        _lagIndex = (_lagIndex + 1) % LAG;
        _flux.push_back(flux);
    }

    static constexpr double RISE_DB = 3.0;
    static constexpr double RELEASE_DB_PER_SECOND = 40.0;
    static constexpr std::size_t LAG = 5;

    int _rate;
    Framer _framer;
    std::vector<double> _window;
    std::size_t _low;
    std::size_t _high;
    // Maps a spectrum bin to its band. Bins outside `_low` to `_high` keep 0 but are not read.
    std::vector<std::size_t> _band;
    std::size_t _bandCount = 0;
    long _semitoneOf = 0;
    std::vector<Complex> _work;
    std::vector<double> _magnitude;
    std::vector<double> _held;
    std::vector<std::vector<double>> _lagged;
    std::size_t _lagIndex = 0;
    // One value per hop for the whole recording, since Times needs them all: an hour at 48 kHz is
    // 675000 values, about 5.4 MB.
    std::vector<double> _flux;
};

// A biquad in direct form I.
struct Biquad {
    // Coefficients are already divided by a0, which is why Process has no division. KWeighting
    // sets these five and leaves the history at zero.
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, x2 would receive the new sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K weighting (a high shelf near 1.7 kHz and a high pass near 38 Hz), derived for
// any sample rate from the analogue design the 48 kHz coefficients of BS.1770 come from.
std::array<Biquad, 2> KWeighting(int rate) {
    const double pi = std::numbers::pi;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays put at any rate.
    double k = std::tan(pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                       (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    const double hq = 0.5003270373238773;
    a0 = 1.0 + k / hq + k * k;
    // The numerator stays 1, -2, 1, as in the standard's 48 kHz table, rather than being divided
    // by a0; dividing it would shift every loudness slightly.
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / hq + k * k) / a0};
    return {shelf, highPass};
}

// Gated loudness (BS.1770: 400 ms blocks every 100 ms, absolute gate -70 LUFS, relative gate 10 LU below)
// over the 100 ms energies `quarters[from, to)`.
double GatedLoudness(const std::vector<double>& quarters, std::size_t from, std::size_t to) {
    std::vector<double> blocks;
    // Blocks overlap by 300 ms, so 10 energies give 7 blocks. Fewer than four give none, and the
    // result is then the -200.7 floor set by the 1e-20 below.
    for (std::size_t i = from; i + 4 <= to; ++i) {
        blocks.push_back((quarters[i] + quarters[i + 1] + quarters[i + 2] + quarters[i + 3]) / 4.0);
    }
    const auto loudness = [](double z) { return -0.691 + 10.0 * std::log10(std::max(z, 1e-20)); };
    const auto meanAbove = [&](double gate) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double z : blocks) {
            if (loudness(z) > gate) {
                sum += z;
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<double>(count) : 0.0;
    };
    // Despite its name this mean has passed the absolute gate. It sets the relative one: a mean of
    // -20 LUFS gates at -30, while -65 keeps the gate at -70. Energies are averaged, not decibels.
    const double ungated = meanAbove(-70.0);
    return loudness(meanAbove(std::max(-70.0, loudness(ungated) - 10.0)));
}

// Krumhansl and Kessler's probe-tone ratings, tonic first.
constexpr std::array<double, 12> MAJOR_PROFILE = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> MINOR_PROFILE = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

// Pearson correlation, so neither the loudness nor the length of the passage matters, just the
// shape of its pitch mix.
double Correlation(const Chroma& chroma, Key key) {
    const auto& profile = key.major ? MAJOR_PROFILE : MINOR_PROFILE;
    const double meanC = std::accumulate(chroma.begin(), chroma.end(), 0.0) / 12.0;
    const double meanP = std::accumulate(profile.begin(), profile.end(), 0.0) / 12.0;
    double cross = 0.0;
    double cc = 0.0;
    double pp = 0.0;
    for (int pc = 0; pc < 12; ++pc) {
        const double c = chroma[static_cast<std::size_t>(pc)] - meanC;
        // Turns the profile so that its first entry meets the tonic: for A (9), pitch class C (0)
        // gives -9, then 3, the minor third's rating.
        const double p = profile[static_cast<std::size_t>(((pc - key.tonic) % 12 + 12) % 12)] - meanP;
        cross += c * p;
        cc += c * c;
        pp += p * p;
    }
    // A perfectly even or silent chroma has no variance and counts as no correlation instead of
    // dividing by zero.
    return cc > 0.0 ? cross / std::sqrt(cc * pp) : 0.0;
}

} // namespace

KeyFit FitKey(const Chroma& chroma, Key named) {
    KeyFit fit;
    fit.named = Correlation(chroma, named);
    // Below any possible correlation, so the first candidate is taken. Ties keep the earlier key,
    // with C major tried first.
    fit.bestOtherFit = -2.0;
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (bool major : {true, false}) {
            // Leaves the named key out, so the caller can see whether one of the other 23 fits
            // better than it.
            if (tonic == named.tonic && major == named.major) {
                continue;
            }
            const double r = Correlation(chroma, {tonic, major});
            if (r > fit.bestOtherFit) {
                fit.bestOtherFit = r;
                fit.bestOther = {tonic, major};
            }
        }
    }
    return fit;
}

// Ignores scale, so a quiet window and a loud one with the same mix give 1. A silent chroma gives
// 0 against anything.
double Cosine(const Chroma& a, const Chroma& b) {
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < 12; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

class SoundAnalysis::Impl {
public:
    static constexpr std::size_t SPECTRUM_SIZE = 8192;

    // `windowSeconds` must give at least one frame, as Frame divides by `_windowFrames`. A
    // spectrum is asked for every quarter second, but at 48 kHz that is 12000 samples, more than
    // the 8192 of a frame, so Framer caps the hop.
    Impl(int rate, double skipSeconds, double windowSeconds)
        : _rate(rate), _skipFrames(static_cast<std::size_t>(skipSeconds * rate)),
          _windowFrames(static_cast<std::size_t>(windowSeconds * rate)), _window(Hann(SPECTRUM_SIZE)),
          _spectrumLeft(SPECTRUM_SIZE, static_cast<std::size_t>(rate / 4)),
          _spectrumRight(SPECTRUM_SIZE, static_cast<std::size_t>(rate / 4)), _onsets(rate),
          _kLeft(KWeighting(rate)), _kRight(KWeighting(rate)), _kMono(KWeighting(rate)) {}

    void Add(std::span<const float> stereo) {
        // Samples are interleaved left, right. A lone last sample is dropped, so a pair must not
        // be split between two calls.
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
            Frame(stereo[i], stereo[i + 1]);
        }
    }

    Figures Finish() {
        Figures figures;
        figures.seconds = static_cast<double>(_frame) / _rate;
        figures.clipped = _clipped;
        figures.longestQuiet = _longestQuiet;
        figures.longestQuietAt = _longestQuietAt;
        figures.loudness = GatedLoudness(_quarters, 0, _quarters.size());
        figures.monoLoudness = GatedLoudness(_monoQuarters, 0, _monoQuarters.size());
        // Keeps the shares at 0 for a silent recording instead of dividing by zero.
        const double total = std::max(1e-30, _energyTotal);
        figures.lowShare = _energyLow / total;
        figures.presenceShare = _energyPresence / total;

        const std::vector<double> times = _onsets.Times();
        const double skip = static_cast<double>(_skipFrames) / _rate;
        // Gaps count from the end of the skip to the first onset, between onsets, and from the
        // last one to the end. With a skip of 5 s, onsets at 7 and 19 and an end at 60, they are
        // 2, 12 and 41, so the longest starts at 19.
        double previous = skip;
        for (double at : times) {
            if (at < skip) {
                continue;
            }
            ++figures.onsets;
            if (at - previous > figures.longestWithoutOnset) {
                figures.longestWithoutOnset = at - previous;
                figures.longestWithoutOnsetAt = previous;
            }
            previous = at;
        }
        if (figures.seconds - previous > figures.longestWithoutOnset) {
            figures.longestWithoutOnset = figures.seconds - previous;
            figures.longestWithoutOnsetAt = previous;
        }

        const double windowSeconds = static_cast<double>(_windowFrames) / _rate;
        // A 300 s window holds 3000 energies of 100 ms. Loudness blocks that would straddle two
        // windows belong to neither.
        const std::size_t quartersPerWindow = _windowFrames / static_cast<std::size_t>(_rate / 10);
        for (std::size_t w = 0; w < _windows.size(); ++w) {
            Window& window = _windows[w];
            window.startSeconds = static_cast<double>(w) * windowSeconds;
            const std::size_t from = w * quartersPerWindow;
            window.loudness =
                GatedLoudness(_quarters, from, std::min(_quarters.size(), from + quartersPerWindow));
            window.centroidHz = _centroidWeight[w] > 0.0 ? _centroidSum[w] / _centroidWeight[w] : 0.0;
            // The last window may be short, so its rate uses its real length: 12 onsets in 90 s
            // are 8 a minute. The one-second minimum below stops a sliver from showing a huge
            // rate.
            const double end = std::min(figures.seconds, window.startSeconds + windowSeconds);
            const auto count = std::ranges::count_if(
                times, [&](double at) { return at >= window.startSeconds && at < end; });
            window.onsetsPerMinute =
                static_cast<double>(count) * 60.0 / std::max(1.0, end - window.startSeconds);
            for (std::size_t pc = 0; pc < 12; ++pc) {
                figures.chroma[pc] += window.chroma[pc];
                figures.bassChroma[pc] += window.bassChroma[pc];
            }
        }
        // Only full windows are compared: a short last one is not a section's mix.
        const std::size_t full = static_cast<std::size_t>(figures.seconds / windowSeconds + 1e-9);
        // 660 s in windows of 300 s compares two; the tiny addend saves a full window from
        // rounding down. Each full window must have received a spectrum, which holds when it is at
        // least 8192 samples long. With fewer than two, the figures keep their starting values.
        for (std::size_t a = 0; a < full; ++a) {
            for (std::size_t b = a + 1; b < full; ++b) {
                const double c = Cosine(_windows[a].chroma, _windows[b].chroma);
                if (c < figures.leastAlikeCosine) {
                    figures.leastAlikeCosine = c;
                    figures.leastAlikeA = a;
                    figures.leastAlikeB = b;
                }
            }
        }
        figures.windows = _windows;
        return figures;
    }

private:
    void Frame(float left, float right) {
        // Counts samples, not frames, so a moment clipped in both channels adds 2.
        _clipped += (std::abs(left) >= 1.0f ? 1 : 0) + (std::abs(right) >= 1.0f ? 1 : 0);
        const double mid = 0.5 * (static_cast<double>(left) + right);
        _onsets.Add(mid);
        const std::size_t windowIndex = _frame / _windowFrames;
        // Left must be fed before right. Both framers have the same size and hop and so fill on
        // the same sample; `_left` is then fresh when the right channel's callback runs Spectrum
        // on the pair. The pair is credited to the window its last sample falls in.
        _spectrumLeft.Add(left,
                          [&](std::span<const double> frame) { Magnitudes(frame, _window, _work, _left); });
        _spectrumRight.Add(right, [&](std::span<const double> frame) {
            Magnitudes(frame, _window, _work, _right);
            Spectrum(windowIndex);
        });

        // Quiet: 10 ms blocks of the mean power of both channels.
        _quietPower += 0.5 * (static_cast<double>(left) * left + static_cast<double>(right) * right);
        if (++_quietCount == static_cast<std::size_t>(_rate / 100)) {
            // A mean power of 1e-6 is 60 dB below full scale.
            const bool quiet = _quietPower / static_cast<double>(_quietCount) < 1e-6;
            if (quiet && _frame >= _skipFrames) {
                _quietRun += 0.01;
                if (_quietRun > _longestQuiet) {
                    _longestQuiet = _quietRun;
                    // The run ends here, so its start lies its own length back: a run of 0.5 s
                    // noticed at 12.5 s began at 12.0.
                    _longestQuietAt = static_cast<double>(_frame) / _rate - _quietRun;
                }
            } else {
                _quietRun = 0.0;
            }
            _quietPower = 0.0;
            _quietCount = 0;
        }

        // Every channel keeps its own pair of filters, because a biquad carries history from
        // sample to sample.
        const double kl = _kLeft[1].Process(_kLeft[0].Process(left));
        const double kr = _kRight[1].Process(_kRight[0].Process(right));
        const double km = _kMono[1].Process(_kMono[0].Process(mid));
        _quarter += kl * kl + kr * kr;
        // The fold is counted as if played by two speakers, hence the 2. Equal channels then match
        // the stereo loudness, a sound in one channel loses 3 dB, and opposite channels cancel to
        // nothing.
        _monoQuarter += 2.0 * km * km;
        if (++_quarterCount == static_cast<std::size_t>(_rate / 10)) {
            _quarters.push_back(_quarter / static_cast<double>(_quarterCount));
            _monoQuarters.push_back(_monoQuarter / static_cast<double>(_quarterCount));
            _quarter = 0.0;
            _monoQuarter = 0.0;
            _quarterCount = 0;
        }
        // Comes last, so everything above sees the zero-based index of the current frame.
        ++_frame;
    }

    void Spectrum(std::size_t windowIndex) {
        // Grows the three lists together, so one index is valid in all of them.
        while (_windows.size() <= windowIndex) {
            _windows.emplace_back();
            _centroidSum.push_back(0.0);
            _centroidWeight.push_back(0.0);
        }
        Window& window = _windows[windowIndex];
        const double binHz = static_cast<double>(_rate) / SPECTRUM_SIZE;
        // Starts at 1 because bin 0 is the constant offset, which has no pitch and would distort
        // the energy shares.
        for (std::size_t k = 1; k < _left.size(); ++k) {
            const double hz = static_cast<double>(k) * binHz;
            const double power = _left[k] * _left[k] + _right[k] * _right[k];
            _energyTotal += power;
            _energyLow += hz < 250.0 ? power : 0.0;
            _energyPresence += hz >= 1000.0 && hz < 4000.0 ? power : 0.0;
            _centroidSum[windowIndex] += hz * power;
            _centroidWeight[windowIndex] += power;
            if (hz >= 50.0 && hz < 5000.0) {
                // Magnitude rather than power, so that the loud low notes do not drown the tune.
                const double magnitude = std::sqrt(power);
                const auto pc = static_cast<std::size_t>(PitchClass(hz));
                window.chroma[pc] += magnitude;
                if (hz < 250.0) {
                    window.bassChroma[pc] += magnitude;
                }
            }
        }
    }

    int _rate;
    std::size_t _skipFrames;
    std::size_t _windowFrames;
    std::vector<double> _window;
    Framer _spectrumLeft;
    Framer _spectrumRight;
    std::vector<Complex> _work;
    std::vector<double> _left;
    std::vector<double> _right;
    OnsetDetector _onsets;
    std::array<Biquad, 2> _kLeft;
    std::array<Biquad, 2> _kRight;
    std::array<Biquad, 2> _kMono;
    std::size_t _frame = 0;
    std::size_t _clipped = 0;
    double _quietPower = 0.0;
    std::size_t _quietCount = 0;
    double _quietRun = 0.0;
    double _longestQuiet = 0.0;
    double _longestQuietAt = 0.0;
    double _quarter = 0.0;
    double _monoQuarter = 0.0;
    std::size_t _quarterCount = 0;
    // Mean K-weighted energy of each finished 100 ms; a last incomplete piece is left out. Window
    // loudness finds its part by position, so entries must not be skipped.
    std::vector<double> _quarters;
    std::vector<double> _monoQuarters;
    double _energyTotal = 0.0;
    double _energyLow = 0.0;
    double _energyPresence = 0.0;
    std::vector<Window> _windows;
    std::vector<double> _centroidSum;
    std::vector<double> _centroidWeight;
};

SoundAnalysis::SoundAnalysis(int sampleRate, double skipSeconds, double windowSeconds)
    : _impl(std::make_unique<Impl>(sampleRate, skipSeconds, windowSeconds)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header does
// not have.
SoundAnalysis::~SoundAnalysis() = default;

void SoundAnalysis::Add(std::span<const float> stereo) {
    _impl->Add(stereo);
}

Figures SoundAnalysis::Finish() {
    return _impl->Finish();
}

// Takes a single channel and runs the same detector as the full analysis. Fewer than 1024 samples
// never fill a frame, so the result is empty.
std::vector<double> Onsets(std::span<const float> samples, int sampleRate) {
    OnsetDetector detector(sampleRate);
    for (float x : samples) {
        detector.Add(x);
    }
    return detector.Times();
}

} // namespace audio
