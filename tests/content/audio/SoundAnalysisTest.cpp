#include "SoundAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace audio {
namespace {

constexpr int RATE = 24000;

double Hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// A plucked note: a fast attack and a decay, with three partials.
void AddStrike(std::vector<float>& mono, double at, double midi, double level) {
    const auto first = static_cast<std::size_t>(at * RATE);
    for (std::size_t i = 0; i < static_cast<std::size_t>(3.0 * RATE) && first + i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-3.0 * t);
        double x = 0.0;
        for (int partial = 1; partial <= 3; ++partial) {
            x += std::sin(2.0 * std::numbers::pi * Hz(midi) * partial * t) / partial;
        }
        mono[first + i] += static_cast<float>(level * envelope * x);
    }
}

// A held chord that swells in over two seconds, each note two slightly detuned waves that beat.
void AddPad(std::vector<float>& mono, std::initializer_list<double> chord, double level) {
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double envelope = std::min(1.0, t / 2.0);
        double x = 0.0;
        for (double midi : chord) {
            for (double detune : {0.997, 1.003}) {
                for (int partial = 1; partial <= 4; ++partial) {
                    x += std::sin(2.0 * std::numbers::pi * Hz(midi) * detune * partial * t) /
                         (partial * partial);
                }
            }
        }
        mono[i] += static_cast<float>(level * envelope * x);
    }
}

TEST(SoundAnalysisTest, OnsetsAreTheStrikesNotTheBeatingOfAHeldChord) {
    std::vector<float> mono(10 * RATE, 0.0f);
    AddPad(mono, {57, 60, 64}, 0.03);
    const std::vector<double> strikes = {4.0, 5.5, 6.0, 8.25};
    const std::vector<double> pitches = {76, 79, 72, 74};
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        AddStrike(mono, strikes[i], pitches[i], 0.1);
    }
    // A strike far under the chord is not heard, and not counted.
    AddStrike(mono, 7.0, 79, 0.0002);
    // The chord's own entry from silence is an onset too; the test looks past it.
    std::vector<double> found = Onsets(mono, RATE);
    std::erase_if(found, [](double at) { return at < 1.0; });
    std::string times;
    for (double at : found) {
        times += " " + std::to_string(at);
    }
    ASSERT_EQ(found.size(), strikes.size()) << times;
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        EXPECT_NEAR(found[i], strikes[i], 0.05);
    }
}

std::vector<float> Stereo(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> stereo;
    for (std::size_t i = 0; i < left.size(); ++i) {
        stereo.push_back(left[i]);
        stereo.push_back(right[i]);
    }
    return stereo;
}

TEST(SoundAnalysisTest, LoudnessMatchesTheReferenceToneAndFallsWhenOppositeSidesFoldToMono) {
    // A 1 kHz sine of -20 dB RMS in both channels measures -17 LUFS (the two channels add 3 dB; the K
    // weighting's 0.7 dB at 1 kHz and the -0.691 offset cancel); folded to mono, a signal in both sides
    // alike keeps its level, while two unrelated signals, one a side, lose 3 dB.
    std::vector<float> tone(20 * RATE);
    std::vector<float> other(20 * RATE);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        tone[i] = static_cast<float>(0.1 * std::sqrt(2.0) * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
        other[i] = static_cast<float>(0.1 * std::sqrt(2.0) * std::sin(2.0 * std::numbers::pi * 1333.0 * t));
    }
    SoundAnalysis same(RATE);
    same.Add(Stereo(tone, tone));
    const Figures alike = same.Finish();
    EXPECT_NEAR(alike.loudness, -17.0, 0.1);
    EXPECT_NEAR(alike.monoLoudness - alike.loudness, 0.0, 0.05);
    SoundAnalysis apart(RATE);
    apart.Add(Stereo(tone, other));
    const Figures wide = apart.Finish();
    EXPECT_NEAR(wide.monoLoudness - wide.loudness, -3.0, 0.2);
    EXPECT_EQ(alike.clipped, 0u);
}

TEST(SoundAnalysisTest, EnergyIsSharedOutBetweenTheLowAndThePresenceBands) {
    std::vector<float> low(10 * RATE);
    std::vector<float> presence(10 * RATE);
    for (std::size_t i = 0; i < low.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        low[i] = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 110.0 * t));
        presence[i] = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 2000.0 * t));
    }
    SoundAnalysis analysis(RATE);
    analysis.Add(Stereo(low, presence));
    const Figures figures = analysis.Finish();
    EXPECT_NEAR(figures.lowShare, 0.5, 0.01);
    EXPECT_NEAR(figures.presenceShare, 0.5, 0.01);
}

TEST(SoundAnalysisTest, QuietRunsAndStretchesWithoutAttackAreMeasured) {
    std::vector<float> mono(30 * RATE, 0.0f);
    AddStrike(mono, 4.0, 69, 0.3);
    AddStrike(mono, 20.0, 69, 0.3);
    SoundAnalysis analysis(RATE);
    analysis.Add(Stereo(mono, mono));
    const Figures figures = analysis.Finish();
    EXPECT_EQ(figures.onsets, 2u);
    EXPECT_NEAR(figures.longestWithoutOnset, 16.0, 0.1);
    // The strike at 4 s (mean power 0.0613 e^(-6 t)) falls under -60 dBFS 1.84 s later: quiet until the
    // next one.
    EXPECT_NEAR(figures.longestQuiet, 14.16, 0.05);
}

TEST(SoundAnalysisTest, AChordFitsItsKeyBetterThanAnyOther) {
    struct Case {
        std::initializer_list<double> notes;
        Key key;
    };
    for (const Case& c :
         {Case{{60, 64, 67, 72, 62, 65, 71}, {0, true}}, Case{{57, 60, 64, 69, 59, 62, 57}, {9, false}}}) {
        std::vector<float> mono(12 * RATE, 0.0f);
        double at = 0.5;
        for (double midi : c.notes) {
            AddStrike(mono, at, midi, 0.1);
            at += 0.8;
        }
        // The tonic sounds longest, as a cadence lands on it.
        AddStrike(mono, at, *c.notes.begin(), 0.2);
        AddStrike(mono, at + 1.0, *c.notes.begin() - 12, 0.2);
        SoundAnalysis analysis(RATE);
        analysis.Add(Stereo(mono, mono));
        const Figures figures = analysis.Finish();
        const KeyFit fit = FitKey(figures.chroma, c.key);
        EXPECT_GT(fit.named, fit.bestOtherFit) << c.key.tonic;
    }
}

} // namespace
} // namespace audio
