/*
 * Checks that a sound bank delivers a usable clip for each sound, and that a clip's future stays
 * valid after the bank is destroyed.
 */
#include "content/audio/SoundBank.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace content {
namespace {

TEST(SoundBankTest, MakesEverySoundOnItsWorker) {
    const SoundBank bank({SoundId::Click, SoundId::Music3});
    for (SoundId id : AllSounds()) {
        const auto clip = bank.Clip(id).get();
        ASSERT_NE(clip, nullptr) << SoundName(id);
        EXPECT_GT(clip->FrameCount(), 0u) << SoundName(id);
    }
    // The bank must give the same samples as a direct MakeSound with its default seed.
    EXPECT_TRUE(
        std::ranges::equal(bank.Clip(SoundId::Click).get()->Samples(), MakeSound(SoundId::Click)->Samples()));
}

TEST(SoundBankTest, ClipsOfABankStoppedEarlyStillResolve) {
    engine::PendingAudioClip music;
    {
        const SoundBank bank;
        music = bank.Clip(SoundId::Music7);
    }
    // Made or left empty, but never a broken promise.
    ASSERT_NE(music.get(), nullptr);
}

} // namespace
} // namespace content
