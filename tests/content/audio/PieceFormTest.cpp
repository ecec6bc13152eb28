/*
 * Renders every entry of MusicPieces() block by block through a PieceGenerator and checks what the
 * measured sound does over time. The fixture's tests share one cached two-minute analysis per
 * piece, so the first test to ask for a piece pays for rendering it. The two section tests drive
 * generators of their own instead, since they must read Form() between blocks to know where in the
 * piece they are.
 */
#include "SoundAnalysis.h"
#include "content/audio/Piece.h"
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace content {
namespace {

// Two minutes of each piece, analysed as a listener would hear them: within them passages change, phrases
// end and the tune comes and goes.
class PieceFormTest : public ::testing::Test {
protected:
    static constexpr double MINUTES = 2.0;

    // Renders and analyses a piece on the first request and answers from the map afterwards. The
    // returned reference stays valid while other pieces are added, because std::map never moves
    // its elements.
    static const audio::Figures& Heard(std::size_t piece) {
        auto found = figures.find(piece);
        if (found == figures.end()) {
            PieceGenerator generator(MusicPieces()[piece], 1);
            audio::SoundAnalysis analysis(synth::STREAM_RATE);
            // Two samples per frame, one for each side.
            std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
            // The division drops an unfinished last block, so up to one block less than two
            // minutes is heard.
            const auto blocks = static_cast<std::size_t>(MINUTES * 60.0 * synth::STREAM_RATE) /
                                engine::AudioStream::BLOCK_FRAMES;
            for (std::size_t b = 0; b < blocks; ++b) {
                generator.Generate(block);
                analysis.Add(block);
            }
            found = figures.emplace(piece, analysis.Finish()).first;
        }
        return found->second;
    }

    // Static because googletest builds a new fixture object for each test; a plain member would be
    // empty again every time.
    static inline std::map<std::size_t, audio::Figures> figures;
};

TEST_F(PieceFormTest, PhraseEndsAreCarriedAndANoteIsAlwaysNear) {
    for (std::size_t piece = 0; piece < MusicPieces().size(); ++piece) {
        const audio::Figures& heard = Heard(piece);
        // The hall or the pad carries every phrase end: nothing falls under -60 dBFS.
        EXPECT_LT(heard.longestQuiet, 0.3) << "music" << piece + 1 << " at " << heard.longestQuietAt << " s";
        EXPECT_LT(heard.longestWithoutOnset, 20.0)
            << "music" << piece + 1 << " from " << heard.longestWithoutOnsetAt << " s";
        EXPECT_EQ(heard.clipped, 0u) << "music" << piece + 1;
    }
}

TEST_F(PieceFormTest, FoldedToMonoTheLevelHolds) {
    for (std::size_t piece = 0; piece < MusicPieces().size(); ++piece) {
        const audio::Figures& heard = Heard(piece);
        // Only a loss counts: two unrelated sides would lose about 3 dB and fail, while a fold
        // that comes out louder passes.
        EXPECT_LT(heard.loudness - heard.monoLoudness, 1.0) << "music" << piece + 1;
    }
}

TEST_F(PieceFormTest, AtHomeEveryNoteIsInTheScale) {
    // The first section is at home: every pitch class of the scale (and, in a key with a minor seventh,
    // the seventh raised at a cadence) sounds more than any other.
    for (std::size_t piece = 0; piece < MusicPieces().size(); ++piece) {
        const PieceDef& def = MusicPieces()[piece];
        const audio::Chroma& chroma = Heard(piece).chroma;
        std::array<bool, 12> allowed{};
        for (int step : def.scale) {
            // The modulo wraps a step past the octave: tonic 9 with step 3 gives 12, which is
            // class 0.
            allowed[static_cast<std::size_t>((def.tonic + step) % 12)] = true;
        }
        // Both extremes start beyond reach, so the first class on either side replaces them.
        double weakestIn = 1e30;
        double strongestOut = 0.0;
        for (std::size_t pc = 0; pc < 12; ++pc) {
            if (allowed[pc]) {
                weakestIn = std::min(weakestIn, chroma[pc]);
            } else if (def.scale[6] != 10 || pc != static_cast<std::size_t>((def.tonic + 11) % 12)) {
                // With tonic 9 and a seventh step of 10, class 7 is in the scale, and class 8,
                // from (9 + 11) % 12, counts on neither side.
                strongestOut = std::max(strongestOut, chroma[pc]);
            }
        }
        // Comparing the two extremes covers every pair of a class inside and a class outside.
        EXPECT_LT(strongestOut, weakestIn) << "music" << piece + 1;
    }
}

TEST(PieceFormSectionsTest, EveryPieceReachesItsNextSectionWithinThreeToEightMinutes) {
    for (std::size_t piece = 0; piece < MusicPieces().size(); ++piece) {
        PieceGenerator generator(MusicPieces()[piece], 1);
        std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
        double seconds = 0.0;
        // The 600 s cap ends the loop for a piece that stays in section 0; the upper bound below
        // then fails instead of the test hanging.
        while (generator.Form().section == 0 && seconds < 600.0) {
            generator.Generate(block);
            seconds += static_cast<double>(engine::AudioStream::BLOCK_FRAMES) / synth::STREAM_RATE;
        }
        EXPECT_GE(seconds, 180.0) << "music" << piece + 1;
        EXPECT_LE(seconds, 480.0) << "music" << piece + 1;
    }
}

TEST(PieceFormSectionsTest, ASectionOverATonicPedalSoundsItsOpenFifthAndDiffersFromAnotherArea) {
    constexpr double BLOCK_SECONDS =
        static_cast<double>(engine::AudioStream::BLOCK_FRAMES) / synth::STREAM_RATE;
    for (std::size_t piece = 0; piece < MusicPieces().size(); ++piece) {
        const PieceDef& def = MusicPieces()[piece];
        PieceGenerator generator(def, 2);
        std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
        // A minute of the first section over a pedal and of the first on another area, each from half a
        // minute after its arrival: what the section dwells on.
        std::array<audio::SoundAnalysis, 2> heard = {audio::SoundAnalysis(synth::STREAM_RATE),
                                                     audio::SoundAnalysis(synth::STREAM_RATE)};
        std::array<bool, 2> done{};
        // No section over an area has been met yet; negative areas are never collected below.
        int area = -1;
        double since = 0.0;
        // Stops once both kinds are gathered, or after an hour of rendered sound.
        for (double seconds = 0.0; !(done[0] && done[1]) && seconds < 3600.0; seconds += BLOCK_SECONDS) {
            // The clock restarts whenever the area changes, so the time since arrival is always
            // that of the current area.
            if (generator.Form().area != area) {
                area = generator.Form().area;
                since = seconds;
            }
            generator.Generate(block);
            const std::size_t kind = area == 0 ? 0 : 1;
            // An arrival at 200 s is collected from 230 s until 290 s. A stay that ends sooner
            // leaves its kind unfinished, and the next stay of that kind adds to the same
            // analysis.
            if (area >= 0 && !done[kind] && seconds - since >= 30.0) {
                heard[kind].Add(block);
                done[kind] = seconds - since >= 90.0;
            }
        }
        // Without both recordings the comparisons below would mean nothing, so the test stops
        // here.
        ASSERT_TRUE(done[0] && done[1]) << "music" << piece + 1 << " lacks a section over a pedal or an area";
        const audio::Chroma pedal = heard[0].Finish().chroma;
        const audio::Chroma other = heard[1].Finish().chroma;

        std::array<std::size_t, 12> order{};
        for (std::size_t pc = 0; pc < 12; ++pc) {
            order[pc] = pc;
        }
        // Sorts the pitch classes rather than their energies, strongest first, so that order[0]
        // names the loudest class.
        std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return pedal[a] > pedal[b]; });
        const auto tonic = static_cast<std::size_t>(def.tonic % 12);
        const auto fifth = static_cast<std::size_t>((def.tonic + 7) % 12);
        // Either may lead: for tonic 9 the two strongest must be 9 and 4, in any order.
        EXPECT_TRUE((order[0] == tonic && order[1] == fifth) || (order[0] == fifth && order[1] == tonic))
            << "music" << piece + 1 << ": strongest " << order[0] << " and " << order[1];
        // A cosine near 1 would mean that both areas spread their energy over the pitch classes
        // alike.
        EXPECT_LT(audio::Cosine(pedal, other), 0.9) << "music" << piece + 1;
    }
}

} // namespace
} // namespace content
