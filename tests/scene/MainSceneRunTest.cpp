/*
 * Runs the whole app headless for thirty virtual seconds over a temporary data folder and checks
 * its exit code, the animals in the tank and the save file it leaves. A probe component added
 * after the main scene is built copies the tank's counts into a struct owned by the test. The
 * figures of the last frame can therefore still be read once the run has returned.
 */
#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/sim/BoidsManager.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/OfflineClock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace scene {
namespace {

// What a headless run of the app shows of the tank, frame by frame.
struct TankSeen {
    int frames = 0;
    int fish = 0;
    int floorAnimals = 0;
};

class TankProbe : public engine::Component {
public:
    explicit TankProbe(TankSeen& seen) : _seen(seen) {}
    void Update() override {
        ++_seen.frames;
        _seen.fish = game::BoidsManager::fishCount();
        _seen.floorAnimals = game::BoidsManager::shrimpCount();
    }

private:
    // Bound to the test's local, which has to outlive the scene holding this component.
    TankSeen& _seen;
};

TEST(MainSceneRunTest, AHeadlessRunOfTheAppKeepsTheStartingTankSwimming) {
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    engine::Log::SetEchoToStderr(false);
    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 3;
    options.seconds = 30.0;
    options.dataDir = pattern;
    // The trusted clock asks no server: the run never reaches the network.
    std::ofstream(std::filesystem::path(pattern) / "settings.json")
        << R"({"ntpServers": [], "daytimeServer": ""})";
    options.settingsFile = (std::filesystem::path(pattern) / "settings.json").string();
    TankSeen seen;
    const int code = app::Run(options, [&seen](engine::Scene& scene) {
        UseOfflineClock();
        BuildMainScene(scene);
        scene.CreateObject("probe").AddComponent<TankProbe>(seen);
    });
    EXPECT_EQ(code, 0);
    // 30.0 seconds at 30 virtual frames a second.
    EXPECT_EQ(seen.frames, 900);
    EXPECT_EQ(seen.fish, 4);
    EXPECT_EQ(seen.floorAnimals, 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(pattern) / platform::SaveStore::FILE_NAME));
    platform::SaveStore::Default().DeleteFile();
    std::error_code error;
    // With an error_code a failed removal does not throw.
    std::filesystem::remove_all(pattern, error);
}

} // namespace
} // namespace scene
