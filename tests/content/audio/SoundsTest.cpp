/*
 * Renders the game's sounds and measures them as signals: peak and loudness, jumps between
 * samples, spectrum, harmony and repeats. Render turns streamed and one-shot sounds alike into one
 * buffer of interleaved stereo, which the measuring functions read. The fixture keeps one
 * rendering per sound in a static map, so the tests of a process share it; a test that needs
 * another seed or length calls Render itself. The limits are tolerances on these measurements, not
 * stored reference audio.
 */
#include "content/audio/Sounds.h"

#include "content/audio/RepeatSearch.h"
#include "engine/audio/AudioStream.h"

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

// A sound as it is heard: interleaved stereo frames, made a block at a time as the stream's worker makes
// them (streamed sounds) or the clip's samples (one-shots).
struct Rendering {
    int rate = 0;
    std::vector<float> samples;
    [[nodiscard]] std::size_t FrameCount() const { return samples.size() / 2; }
    [[nodiscard]] int SampleRate() const { return rate; }
    [[nodiscard]] float Sample(std::size_t frame, int channel) const {
        return samples[2 * frame + static_cast<std::size_t>(channel)];
    }
    [[nodiscard]] double Seconds() const { return static_cast<double>(FrameCount()) / rate; }
};

Rendering Render(SoundId id, double seconds, std::uint64_t seed = 1) {
    const auto clip = MakeSound(id, seed);
    Rendering rendering;
    rendering.rate = clip->SampleRate();
    // A one-shot is copied whole and `seconds` is ignored, so its rendering has the clip's own
    // length.
    if (!clip->IsStreamed()) {
        for (std::size_t frame = 0; frame < clip->FrameCount(); ++frame) {
            rendering.samples.push_back(clip->Sample(frame, 0));
            rendering.samples.push_back(clip->Sample(frame, 1));
        }
        return rendering;
    }
    const auto generator = clip->NewGenerator();
    // Division drops the part of a block left over, so a streamed rendering may end slightly
    // before `seconds` but always on a block boundary.
    const auto blocks =
        static_cast<std::size_t>(seconds * clip->SampleRate()) / engine::AudioStream::BLOCK_FRAMES;
    rendering.samples.resize(blocks * engine::AudioStream::BLOCK_FRAMES * 2);
    for (std::size_t b = 0; b < blocks; ++b) {
        // The generator carries its state from call to call; the blocks have to be asked for in
        // order.
        generator->Generate(
            std::span(rendering.samples)
                .subspan(b * engine::AudioStream::BLOCK_FRAMES * 2, engine::AudioStream::BLOCK_FRAMES * 2));
    }
    return rendering;
}

double Decibels(double amplitude) {
    // The floor of -180 dB keeps log10 away from zero for silence. Full scale, 1.0, is 0 dB and
    // half of it about -6 dB.
    return amplitude > 1e-9 ? 20.0 * std::log10(amplitude) : -180.0;
}

// Loudness of both channels together over a range of frames. The range must lie inside the
// rendering and hold at least one frame, as nothing is checked here and zero frames would divide
// by zero.
double RmsDb(const Rendering& rendering, std::size_t firstFrame, std::size_t frames) {
    double sum = 0.0;
    for (std::size_t i = 2 * firstFrame; i < 2 * (firstFrame + frames); ++i) {
        sum += static_cast<double>(rendering.samples[i]) * rendering.samples[i];
    }
    return Decibels(std::sqrt(sum / static_cast<double>(2 * frames)));
}

// Average power spectrum of the left channel over windows of WINDOW frames (Hann), as a listener's ear
// would sum it over the clip. Bin k is k * rate / WINDOW Hz.
constexpr std::size_t WINDOW = 1024;

std::vector<double> PowerSpectrum(const Rendering& clip, std::size_t maxWindows = 24) {
    std::vector<double> power(WINDOW / 2);
    const std::size_t frames = clip.FrameCount();
    const std::size_t windows = std::min(maxWindows, std::max<std::size_t>(1, frames / WINDOW));
    // Spreads the windows from the start of the clip to its end. With 480000 frames and 48 windows
    // the stride is 478976 / 47 = 10190, so the last window ends at frame 479954.
    const std::size_t stride =
        frames > WINDOW ? (frames - WINDOW) / std::max<std::size_t>(1, windows - 1) : 0;
    std::vector<double> x(WINDOW);
    for (std::size_t w = 0; w < windows; ++w) {
        for (std::size_t i = 0; i < WINDOW; ++i) {
            const std::size_t frame = w * stride + i;
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / WINDOW);
            // A clip shorter than one window is padded with zeros. The Hann weight fades both ends
            // of the window, since a hard cut would spread energy into high bins and distort
            // ShareAbove.
            x[i] = frame < frames ? hann * clip.Sample(frame, 0) : 0.0;
        }
        // Half the bins are enough: for real input the upper half mirrors the lower.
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
                // The next real part waits in its own variable because the imaginary part still
                // needs the old one.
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
    // Bin 0 is a constant offset, not a tone, and is left out of both sums. At a rate of 24000 a
    // bin is 23.4 Hz wide, so a limit of 5000 Hz starts counting at bin 214.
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
std::array<double, 12> Chroma(const Rendering& clip) {
    constexpr std::size_t LONG_WINDOW = 8192;
    constexpr std::size_t WINDOWS = 12;
    std::array<double, 12> chroma{};
    // The clip must have at least LONG_WINDOW frames, or this unsigned subtraction wraps around.
    const std::size_t stride = (clip.FrameCount() - LONG_WINDOW) / (WINDOWS - 1);
    for (int note = 36; note <= 96; ++note) {
        // Note 69 is A4 at 440 Hz and twelve notes double the frequency, so note 36 is C2 at about
        // 65.4 Hz. The next semitone is 3.9 Hz higher, while 8192 frames at 24000 Hz resolve about
        // 2.9 Hz.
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
            // The filter's last two states give the energy at this pitch without its phase, so
            // windows can be added up wherever they start.
            chroma[static_cast<std::size_t>(note % 12)] += previous * previous +
                                                           beforePrevious * beforePrevious -
                                                           coefficient * previous * beforePrevious;
        }
    }
    double norm = 0.0;
    for (double value : chroma) {
        norm += value * value;
    }
    // Scaling to length 1 makes the dot product of two chromas a cosine similarity. The clip must
    // not be silent, as the norm would be zero.
    for (double& value : chroma) {
        value /= std::sqrt(norm);
    }
    return chroma;
}

class SoundsTest : public ::testing::Test {
protected:
    // Twenty seconds of a streamed sound: past the swell of its start, into its first sections. Made once
    // for the tests of a process that ask for it.
    static constexpr double SECONDS = 20.0;

    // The cache is keyed by sound alone, which works because each entry has the same length and
    // the default seed 1. References stay valid while other sounds are added, as a std::map
    // doesn't move its elements.
    static const Rendering& Heard(SoundId id) {
        auto found = renderings.find(id);
        if (found == renderings.end()) {
            found = renderings.emplace(id, Render(id, SECONDS)).first;
        }
        return found->second;
    }
    static std::vector<SoundId> Music() {
        std::vector<SoundId> music;
        for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
            // Relies on the music ids following one another without a gap from Music1 on.
            music.push_back(static_cast<SoundId>(static_cast<int>(SoundId::Music1) + i));
        }
        return music;
    }
    static inline std::map<SoundId, Rendering> renderings;
};

TEST_F(SoundsTest, EverySoundStaysBelowFullScaleAndIsAudible) {
    for (SoundId id : AllSounds()) {
        const Rendering& sound = Heard(id);
        ASSERT_GT(sound.FrameCount(), 0u) << SoundName(id);
        float peak = 0.0f;
        for (float sample : sound.samples) {
            // Checked before the peak is taken: std::max would pass over a NaN, as comparing with
            // it is false.
            ASSERT_TRUE(std::isfinite(sample)) << SoundName(id);
            peak = std::max(peak, std::abs(sample));
        }
        // -1 dB is an amplitude of about 0.89.
        EXPECT_LE(Decibels(peak), -1.0) << SoundName(id) << ": headroom of 1 dB";
        EXPECT_GT(RmsDb(sound, 0, sound.FrameCount()), -40.0) << SoundName(id);
    }
}

TEST_F(SoundsTest, StreamsSwellInAndTheirBlocksJoinUnheard) {
    for (SoundId id : AllSounds()) {
        if (!IsStreamed(id)) {
            continue;
        }
        const Rendering& sound = Heard(id);
        EXPECT_LT(std::abs(sound.Sample(0, 0)), 0.001f) << SoundName(id) << " starts from silence";
        // Compares the first quarter second with the ten seconds that start at 5 s, so the
        // rendering has to last at least 15 s.
        EXPECT_LT(RmsDb(sound, 0, sound.rate / 4), RmsDb(sound, 5 * sound.rate, 10 * sound.rate) - 10.0)
            << SoundName(id) << " swells in";
        // Where one block of the worker ends and the next begins, the step must look like any other.
        float atSeams = 0.0f;
        float inside = 0.0f;
        for (std::size_t i = 1; i < sound.FrameCount(); ++i) {
            for (int c = 0; c < 2; ++c) {
                const float jump = std::abs(sound.Sample(i, c) - sound.Sample(i - 1, c));
                // Frame i opens a new block when it is a multiple of the block length, so this
                // jump crosses a seam; other jumps set the scale that seams are held to.
                float& largest = i % engine::AudioStream::BLOCK_FRAMES == 0 ? atSeams : inside;
                largest = std::max(largest, jump);
            }
        }
        EXPECT_LE(atSeams, inside) << SoundName(id);
        EXPECT_LT(inside, 0.2f) << SoundName(id) << ": no click";
    }
}

TEST_F(SoundsTest, LoudnessIsSteadyAndTheTracksEquallyLoud) {
    std::vector<double> loudness;
    for (SoundId id : AllSounds()) {
        if (!IsStreamed(id)) {
            continue;
        }
        const Rendering& sound = Heard(id);
        // Past the swell of the start, every five seconds are about as loud as the rest.
        const auto fiveSeconds = static_cast<std::size_t>(5 * sound.rate);
        const double whole = RmsDb(sound, fiveSeconds, sound.FrameCount() - fiveSeconds);
        // A tail shorter than five seconds gets no step of its own but still counts in `whole`.
        for (std::size_t from = fiveSeconds; from + fiveSeconds <= sound.FrameCount(); from += fiveSeconds) {
            EXPECT_NEAR(RmsDb(sound, from, fiveSeconds), whole, 3.0)
                << SoundName(id) << " at " << from / sound.rate;
        }
        // Water must be steady too, but its level isn't compared with the music tracks.
        if (id != SoundId::Water) {
            loudness.push_back(whole);
        }
    }
    const auto [quietest, loudest] = std::ranges::minmax(loudness);
    EXPECT_LE(loudest - quietest, 2.0);
}

TEST_F(SoundsTest, OneShotsStartAndEndInSilence) {
    for (SoundId id : {SoundId::Click, SoundId::Feed}) {
        const Rendering& sound = Heard(id);
        EXPECT_LE(sound.Seconds(), 0.5) << SoundName(id);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_LT(std::abs(sound.Sample(0, channel)), 0.01f) << SoundName(id);
            // The end is held to a limit ten times stricter than the start: 0.001 is -60 dB, 0.01
            // is -40 dB.
            EXPECT_LT(std::abs(sound.Sample(sound.FrameCount() - 1, channel)), 0.001f) << SoundName(id);
        }
    }
}

TEST_F(SoundsTest, NothingSoundsSharp) {
    for (SoundId id : AllSounds()) {
        const std::vector<double> power = PowerSpectrum(Heard(id), 48);
        // Above 5 kHz the ear hears hiss and glare; these sounds keep under 2 % of their energy there.
        EXPECT_LT(ShareAbove(power, Heard(id).rate, 5000.0), 0.02) << SoundName(id);
    }
}

TEST_F(SoundsTest, TracksDifferInHarmony) {
    std::vector<std::array<double, 12>> chroma;
    for (SoundId id : Music()) {
        chroma.push_back(Chroma(Heard(id)));
    }
    for (std::size_t a = 0; a < chroma.size(); ++a) {
        for (std::size_t b = a + 1; b < chroma.size(); ++b) {
            double similarity = 0.0;
            for (std::size_t p = 0; p < 12; ++p) {
                // Chroma values aren't negative, so the sum runs from 0 for tracks without a
                // common pitch class to 1 for the same balance of pitch classes.
                similarity += chroma[a][p] * chroma[b][p];
            }
            EXPECT_LT(similarity, 0.9) << "music" << a + 1 << " and music" << b + 1 << " share their harmony";
        }
    }
}

TEST_F(SoundsTest, NoStretchOfTenSecondsComesBack) {
    // Long enough for a phrase of ten seconds to come back after twenty (the hour-long search is the
    // tool's: nerilo-render-sounds --seconds 3600).
    for (SoundId id : AllSounds()) {
        if (!IsStreamed(id)) {
            continue;
        }
        // Rendered apart from the cache, which holds only 20 s: a ten-second phrase returning
        // after twenty needs all 30 s.
        const Rendering sound = Render(id, 30.0, 3);
        RepeatSearch search(sound.rate);
        search.Add(sound.samples);
        const RepeatSearch::Result found = search.Find();
        EXPECT_LT(found.longestSeconds, 10.0)
            << SoundName(id) << ": " << found.firstAt << " s comes back at " << found.againAt << " s";
    }
}

TEST_F(SoundsTest, ASeedGivesOneRenderingAndAnotherSeedAnother) {
    // A fresh ten-second rendering must equal the start of the cached one, so neither the
    // requested length nor an earlier rendering may influence the samples.
    const Rendering again = Render(SoundId::Music3, 10.0, 1);
    EXPECT_TRUE(std::ranges::equal(again.samples,
                                   std::span(Heard(SoundId::Music3).samples).first(again.samples.size())));
    for (SoundId id : {SoundId::Music3, SoundId::Water}) {
        const Rendering other = Render(id, 10.0, 2);
        // With equal lengths, only the sample values can make the two seeds differ.
        ASSERT_EQ(other.samples.size(), again.samples.size());
        EXPECT_FALSE(
            std::ranges::equal(other.samples, std::span(Heard(id).samples).first(other.samples.size())))
            << SoundName(id);
    }
}

} // namespace
} // namespace content
