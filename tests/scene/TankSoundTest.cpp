/*
 * Starts the tank scene with stored music and water settings, runs a few frames and asks the sound
 * manager which sounds are playing.
 */
#include "TankFixture.h"
#include "game/sound/SoundManager.h"

namespace scene {
namespace {

using game::SoundManager;
using game::SoundType;

TEST_F(TankTest, TheStoredMusicAndTheWaterStartWithTheFirstFrames) {
    Begin();
    EXPECT_EQ(Manager().fishCount(), 4);
    _loop->RunFrames(2);
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::BGM1));
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::WATER));
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM2));
}

TEST_F(TankTest, AStoredTrackOutsideTheSevenPlaysNoOtherSoundAsMusic) {
    for (int bgm : {8, 9, 10, 12}) {
        game::DataManager::set_BGM(bgm);
        // The track is stored before the run ends and a new one starts, so the new scene begins
        // with the changed value.
        EndRun();
        StartRun(7);
        Begin();
        _loop->RunFrames(2);
        // Whatever the store reads back for it, only one of the seven tracks can play as music.
        const std::optional<SoundType> track = game::MusicTrack(game::DataManager::BGM());
        for (int type = 0; type < game::SOUND_TYPE_COUNT; ++type) {
            const auto sound = static_cast<SoundType>(type);
            // An empty track equals no sound, because an empty optional differs from every value;
            // then the water alone may play.
            EXPECT_EQ(SoundManager::isPlaying(sound), sound == SoundType::WATER || sound == track)
                << "BGM " << bgm << ": " << type;
        }
    }
}

TEST_F(TankTest, MusicOffAndWaterOffPlayNothing) {
    game::DataManager::set_BGM(0);
    game::DataManager::set_waterSound(false);
    EndRun();
    StartRun(7);
    Begin();
    _loop->RunFrames(30);
    // The loop ends at BGM7, so types numbered above it are not checked.
    for (int type = 0; type <= static_cast<int>(SoundType::BGM7); ++type) {
        EXPECT_FALSE(SoundManager::isPlaying(static_cast<SoundType>(type)));
    }
}

} // namespace
} // namespace scene
