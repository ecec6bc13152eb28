#include "TankFixture.h"
#include "game/sound/SoundManager.h"

#include <thread>

namespace scene {
namespace {

using game::SoundManager;
using game::SoundType;

// Runs frames until `done` holds, giving the sound worker up to `limit` of wall-clock time.
bool RunUntil(engine::FrameLoop& loop, const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        loop.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(TankTest, TheStoredMusicAndTheWaterStartOnceTheirClipsAreMade) {
    Begin();
    EXPECT_EQ(Manager().fishCount(), 4) << "the fish do not wait for the sounds";
    ASSERT_TRUE(RunUntil(
        *_loop,
        [] { return SoundManager::isPlaying(SoundType::BGM1) && SoundManager::isPlaying(SoundType::WATER); },
        std::chrono::seconds(60)));
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM2));
}

TEST_F(TankTest, MusicOffAndWaterOffPlayNothing) {
    game::DataManager::set_BGM(0);
    game::DataManager::set_waterSound(false);
    EndRun();
    StartRun(7);
    Begin();
    _loop->RunFrames(30);
    for (int type = 0; type <= static_cast<int>(SoundType::BGM7); ++type) {
        EXPECT_FALSE(SoundManager::isPlaying(static_cast<SoundType>(type)));
    }
}

} // namespace
} // namespace scene
