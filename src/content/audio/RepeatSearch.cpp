#include "content/audio/RepeatSearch.h"

#include "content/audio/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace content {

namespace {

constexpr std::size_t FFT_SIZE = 2048;

} // namespace

RepeatSearch::RepeatSearch(int sampleRate)
    : _rate(sampleRate), _hop(static_cast<std::size_t>(HOP_SECONDS * sampleRate)), _window(FFT_SIZE) {}

void RepeatSearch::Add(std::span<const float> stereo) {
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        // _sinceHop counts from the very first frame and is not reset at a hop, so it is both
        // write position and hop clock.
        _window[_sinceHop % FFT_SIZE] = 0.5f * (stereo[i] + stereo[i + 1]);
        if (++_sinceHop % _hop == 0) {
            Describe();
        }
    }
}

void RepeatSearch::Describe() {
    std::vector<std::complex<double>> x(FFT_SIZE);
    for (std::size_t i = 0; i < FFT_SIZE; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / FFT_SIZE);
        // After the increment in Add, _sinceHop points at the oldest sample, so i runs from oldest
        // to newest.
        x[i] = hann * _window[(_sinceHop + i) % FFT_SIZE];
    }
    Fft(x);
    const double binHz = static_cast<double>(_rate) / FFT_SIZE;
    for (std::size_t band = 0; band < BANDS; ++band) {
        const double low = 100.0 * std::pow(60.0, static_cast<double>(band) / BANDS);
        const double high = 100.0 * std::pow(60.0, static_cast<double>(band + 1) / BANDS);
        // The floor keeps silence at -100 dB instead of the logarithm of zero.
        double energy = 1e-10;
        // Both end bins are included, so a band narrower than a bin still gets one. At 44100 Hz a
        // bin is 21.5 Hz: band 0 (100 to 108.9 Hz) takes bins 4 and 5, band 1 takes bin 5 again.
        for (auto k = static_cast<std::size_t>(low / binHz);
             k <= static_cast<std::size_t>(high / binHz) && k < FFT_SIZE / 2; ++k) {
            energy += std::norm(x[k]);
        }
        _bands.push_back(static_cast<float>(10.0 * std::log10(energy)));
    }
}

RepeatSearch::Result RepeatSearch::Find(double minimumLagSeconds) const {
    const std::size_t hops = _bands.size() / BANDS;
    const auto window = static_cast<std::size_t>(std::lround(WINDOW_SECONDS / HOP_SECONDS));
    const auto tenSeconds = static_cast<std::size_t>(std::lround(10.0 / HOP_SECONDS));
    const auto minimumLag =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(minimumLagSeconds / HOP_SECONDS)));
    Result result;
    // With the defaults this is 20 + 20 hops: under 4 seconds, all results stay 0.
    if (hops < window + minimumLag) {
        return result;
    }

    // What happens: each band less its average over the ten seconds around, then unit length per hop.
    const std::size_t half = static_cast<std::size_t>(std::lround(5.0 / HOP_SECONDS));
    // Kept band by band, so that the likeness along a diagonal is a few straight multiply-adds.
    std::vector<float> events(hops * BANDS);
    for (std::size_t band = 0; band < BANDS; ++band) {
        // prefix[h] sums the first h values, so each average costs one subtraction. The 101 hops
        // around h are cut short at both ends and divided by the number really there.
        std::vector<double> prefix(hops + 1, 0.0);
        for (std::size_t h = 0; h < hops; ++h) {
            prefix[h + 1] = prefix[h] + _bands[h * BANDS + band];
        }
        for (std::size_t h = 0; h < hops; ++h) {
            const std::size_t from = h > half ? h - half : 0;
            const std::size_t to = std::min(hops, h + half + 1);
            const double mean = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
            events[band * hops + h] = static_cast<float>(_bands[h * BANDS + band] - mean);
        }
    }
    for (std::size_t h = 0; h < hops; ++h) {
        float norm = 0.0f;
        for (std::size_t b = 0; b < BANDS; ++b) {
            norm += events[b * hops + h] * events[b * hops + h];
        }
        // A moment with nothing happening (under a tenth of a dB of change) is like nothing.
        const float scale = norm > 0.01f ? 1.0f / std::sqrt(norm) : 0.0f;
        for (std::size_t b = 0; b < BANDS; ++b) {
            events[b * hops + h] *= scale;
        }
    }

    std::vector<float> alike(hops);
    for (std::size_t lag = minimumLag; lag + window <= hops; ++lag) {
        const std::size_t count = hops - lag;
        std::fill_n(alike.begin(), count, 0.0f);
        for (std::size_t b = 0; b < BANDS; ++b) {
            const float* a = &events[b * hops];
            const float* later = a + lag;
            for (std::size_t i = 0; i < count; ++i) {
                alike[i] += a[i] * later[i];
            }
        }
        // Running sums over the short window and over ten seconds along this diagonal.
        double windowSum = 0.0;
        double tenSum = 0.0;
        std::size_t run = 0;
        for (std::size_t i = 0; i < count; ++i) {
            windowSum += alike[i];
            tenSum += alike[i];
            if (i >= window) {
                windowSum -= alike[i - window];
            }
            if (i >= tenSeconds) {
                tenSum -= alike[i - tenSeconds];
            }
            if (i + 1 >= tenSeconds) {
                result.bestTenSeconds =
                    std::max(result.bestTenSeconds, tenSum / static_cast<double>(tenSeconds));
            }
            if (i + 1 < window) {
                continue;
            }
            if (windowSum / static_cast<double>(window) >= MATCH) {
                // run counts passing windows in a row, each one hop further on. Windows ending at
                // i = 19 and 20 give run = 2, hence 21 hops or 2.1 s, starting at hop 20 + 2 - 20
                // - 2 = 0.
                ++run;
                const double seconds = static_cast<double>(run + window - 1) * HOP_SECONDS;
                // Strictly longer, so among equals the smallest lag and its earliest place stay.
                if (seconds > result.longestSeconds) {
                    result.longestSeconds = seconds;
                    result.firstAt = static_cast<double>(i + 2 - window - run) * HOP_SECONDS;
                    result.againAt = result.firstAt + static_cast<double>(lag) * HOP_SECONDS;
                }
            } else {
                run = 0;
            }
        }
    }
    return result;
}

} // namespace content
