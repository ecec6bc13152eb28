#include "content/audio/Sounds.h"

#include "content/audio/ClipStats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace content {
namespace {

// Average power spectrum of the left channel over windows of WINDOW frames (Hann), as a listener's ear
// would sum it over the clip. Bin k is k * rate / WINDOW Hz.
constexpr std::size_t WINDOW = 1024;

std::vector<double> PowerSpectrum(const engine::AudioClip& clip, std::size_t maxWindows = 24) {
    std::vector<double> power(WINDOW / 2);
    const std::size_t frames = clip.FrameCount();
    const std::size_t windows = std::min(maxWindows, std::max<std::size_t>(1, frames / WINDOW));
    const std::size_t stride =
        frames > WINDOW ? (frames - WINDOW) / std::max<std::size_t>(1, windows - 1) : 0;
    std::vector<double> x(WINDOW);
    for (std::size_t w = 0; w < windows; ++w) {
        for (std::size_t i = 0; i < WINDOW; ++i) {
            const std::size_t frame = w * stride + i;
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / WINDOW);
            x[i] = frame < frames ? hann * clip.Sample(frame, 0) : 0.0;
        }
        for (std::size_t k = 0; k < WINDOW / 2; ++k) {
            // A rotating phasor instead of sin/cos per term keeps this plain DFT quick enough.
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / WINDOW;
            const double stepRe = std::cos(angle);
            const double stepIm = std::sin(angle);
            double re = 0.0;
            double im = 0.0;
            double phaseRe = 1.0;
            double phaseIm = 0.0;
            for (std::size_t i = 0; i < WINDOW; ++i) {
                re += x[i] * phaseRe;
                im += x[i] * phaseIm;
                const double nextRe = phaseRe * stepRe - phaseIm * stepIm;
                phaseIm = phaseRe * stepIm + phaseIm * stepRe;
                phaseRe = nextRe;
            }
            power[k] += re * re + im * im;
        }
    }
    return power;
}

double ShareAbove(const std::vector<double>& power, int rate, double hz) {
    double total = 0.0;
    double above = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        total += power[k];
        if (static_cast<double>(k) * rate / WINDOW >= hz) {
            above += power[k];
        }
    }
    return total > 0.0 ? above / total : 0.0;
}

// Energy per pitch class (C = 0) of the notes C2 to C7, normalised: which key and chords a track uses.
// Each note's energy comes from a Goertzel filter over long Hann windows (fine enough to part semitones
// in the bass).
std::array<double, 12> Chroma(const engine::AudioClip& clip) {
    constexpr std::size_t LONG_WINDOW = 8192;
    constexpr std::size_t WINDOWS = 12;
    std::array<double, 12> chroma{};
    const std::size_t stride = (clip.FrameCount() - LONG_WINDOW) / (WINDOWS - 1);
    for (int note = 36; note <= 96; ++note) {
        const double hz = 440.0 * std::exp2((note - 69) / 12.0);
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / clip.SampleRate());
        for (std::size_t w = 0; w < WINDOWS; ++w) {
            double previous = 0.0;
            double beforePrevious = 0.0;
            for (std::size_t i = 0; i < LONG_WINDOW; ++i) {
                const double hann =
                    0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / LONG_WINDOW);
                const double current =
                    hann * clip.Sample(w * stride + i, 0) + coefficient * previous - beforePrevious;
                beforePrevious = previous;
                previous = current;
            }
            chroma[static_cast<std::size_t>(note % 12)] += previous * previous +
                                                           beforePrevious * beforePrevious -
                                                           coefficient * previous * beforePrevious;
        }
    }
    double norm = 0.0;
    for (double value : chroma) {
        norm += value * value;
    }
    for (double& value : chroma) {
        value /= std::sqrt(norm);
    }
    return chroma;
}

class SoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (SoundId id : AllSounds()) {
            clips[id] = MakeSound(id);
        }
    }
    static std::vector<SoundId> Music() {
        std::vector<SoundId> music;
        for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
            music.push_back(static_cast<SoundId>(static_cast<int>(SoundId::Music1) + i));
        }
        return music;
    }
    static inline std::map<SoundId, std::shared_ptr<const engine::AudioClip>> clips;
};

TEST_F(SoundsTest, EverySoundStaysBelowFullScaleAndIsAudible) {
    for (SoundId id : AllSounds()) {
        const ClipStats stats = Measure(*clips[id]);
        EXPECT_GT(stats.seconds, 0.0) << SoundName(id);
        EXPECT_LE(stats.peakDb, -1.0) << SoundName(id) << ": headroom of 1 dB";
        EXPECT_GT(stats.rmsDb, -40.0) << SoundName(id);
        for (float sample : clips[id]->Samples()) {
            ASSERT_TRUE(std::isfinite(sample)) << SoundName(id);
        }
    }
}

TEST_F(SoundsTest, LoopsJoinWithoutAJump) {
    for (SoundId id : AllSounds()) {
        if (!IsLoop(id)) {
            continue;
        }
        const ClipStats stats = Measure(*clips[id]);
        // The step from the last frame to the first must look like any other step in the clip.
        EXPECT_LE(stats.seamJump, 0.5f * stats.largestStep) << SoundName(id);
        EXPECT_GE(stats.seconds, 15.0) << SoundName(id) << ": long enough not to tire the ear";
    }
}

TEST_F(SoundsTest, OneShotsStartAndEndInSilence) {
    for (SoundId id : {SoundId::Click, SoundId::Feed}) {
        const engine::AudioClip& clip = *clips[id];
        EXPECT_LE(clip.Length(), 0.5) << SoundName(id);
        for (int channel = 0; channel < clip.Channels(); ++channel) {
            EXPECT_LT(std::abs(clip.Sample(0, channel)), 0.01f) << SoundName(id);
            EXPECT_LT(std::abs(clip.Sample(clip.FrameCount() - 1, channel)), 0.001f) << SoundName(id);
        }
    }
}

TEST_F(SoundsTest, TracksAreEquallyLoud) {
    std::vector<double> loudness;
    for (SoundId id : Music()) {
        loudness.push_back(Measure(*clips[id]).rmsDb);
    }
    const auto [quietest, loudest] = std::ranges::minmax(loudness);
    EXPECT_LE(loudest - quietest, 2.0);
}

TEST_F(SoundsTest, NothingSoundsSharp) {
    for (SoundId id : AllSounds()) {
        const std::vector<double> power = PowerSpectrum(*clips[id]);
        // Above 5 kHz the ear hears hiss and glare; these sounds keep under 2 % of their energy there.
        EXPECT_LT(ShareAbove(power, clips[id]->SampleRate(), 5000.0), 0.02) << SoundName(id);
    }
}

TEST_F(SoundsTest, TracksDifferInHarmonyAndTempo) {
    std::vector<std::array<double, 12>> chroma;
    std::vector<double> lengths;
    for (SoundId id : Music()) {
        chroma.push_back(Chroma(*clips[id]));
        lengths.push_back(clips[id]->Length());
    }
    for (std::size_t a = 0; a < chroma.size(); ++a) {
        for (std::size_t b = a + 1; b < chroma.size(); ++b) {
            double similarity = 0.0;
            for (std::size_t p = 0; p < 12; ++p) {
                similarity += chroma[a][p] * chroma[b][p];
            }
            EXPECT_LT(similarity, 0.9) << "music" << a + 1 << " and music" << b + 1 << " share their harmony";
            EXPECT_GT(std::abs(lengths[a] - lengths[b]), 0.5) << "music" << a + 1 << " and music" << b + 1;
        }
    }
}

TEST_F(SoundsTest, MakingASoundTwiceGivesTheSameSamples) {
    const auto again = MakeSound(SoundId::Feed);
    EXPECT_TRUE(std::ranges::equal(again->Samples(), clips[SoundId::Feed]->Samples()));
}

} // namespace
} // namespace content
