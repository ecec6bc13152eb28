#include "content/audio/RepeatSearch.h"

#include "content/audio/Sounds.h"

#include <gtest/gtest.h>
#include <vector>

namespace content {
namespace {

// Interleaved stereo of `seconds` of a streamed sound, continuing `generator`'s rendering.
std::vector<float> Next(engine::AudioGenerator& generator, double seconds) {
    // The rate is fixed at 24000, which the test asserts of its clip: 25 s become 600000 frames,
    // or 1200000 floats.
    std::vector<float> out(static_cast<std::size_t>(seconds * 24000) * 2);
    generator.Generate(out);
    return out;
}

TEST(RepeatSearchTest, FindsAStretchThatComesBackAndOnlyThat) {
    const auto clip = MakeSound(SoundId::Music3, 5);
    ASSERT_EQ(clip->SampleRate(), 24000);
    const auto generator = clip->NewGenerator();
    // The harp piece, where something happens all the time, past the swell of its start and the held
    // chord it opens on: what is compared is what happens.
    Next(*generator, 30.0);
    const std::vector<float> phrase = Next(*generator, 25.0);
    const std::vector<float> between = Next(*generator, 30.0);

    // The 25 s heard first come back after the next 30 s, as a looped clip would.
    RepeatSearch looped(24000);
    looped.Add(phrase);
    looped.Add(between);
    looped.Add(phrase);
    const RepeatSearch::Result found = looped.Find();
    EXPECT_NEAR(found.longestSeconds, 25.0, 0.5);
    EXPECT_NEAR(found.firstAt, 0.0, 0.5);
    EXPECT_NEAR(found.againAt, 55.0, 0.5);
    EXPECT_GT(found.bestTenSeconds, 0.99);

    RepeatSearch fresh(24000);
    fresh.Add(phrase);
    fresh.Add(between);
    EXPECT_LT(fresh.Find().longestSeconds, 10.0);
}

TEST(RepeatSearchTest, SilenceAndShortRenderingsRepeatNothing) {
    RepeatSearch silence(24000);
    silence.Add(std::vector<float>(24000 * 2 * 30, 0.0f));
    EXPECT_EQ(silence.Find().longestSeconds, 0.0) << "nothing happens, so nothing is heard again";

    RepeatSearch tooShort(24000);
    // 24000 floats are 12000 stereo frames, half a second.
    tooShort.Add(std::vector<float>(24000, 0.25f));
    EXPECT_EQ(tooShort.Find().longestSeconds, 0.0);
}

} // namespace
} // namespace content
