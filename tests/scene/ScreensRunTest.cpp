/*
 * Plays timed taps against the whole app in virtual time, then checks what the save file and the
 * tank hold. A test stores the starting gold, runs a script and compares the reread save with the
 * fish count of the last frame. A component in the scene opens the shop, not the script, so the
 * first tap has to come after that.
 */
#include "TankFixture.h"
#include "app/App.h"
#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "game/screens/UIManager.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

// Scripted headless runs of the app through the shop and the options screen, as a person would use
// them, over one save file.
namespace scene {
namespace {

namespace fs = std::filesystem;
using game::DataManager;

// Opens the shop once the main screen has started, and keeps the number of fish in the tank.
class ShopOpener : public engine::Component {
public:
    explicit ShopOpener(int& fish) : _fish(fish) {}
    void Start() override {
        Invoke("Open", 0.3f, [] { game::UIManager::instance()->OnClickShop(true); });
    }
    // Overwritten in each frame, so after the run the fixture still has the last frame's count
    // although the scene is gone.
    void LateUpdate() override { _fish = game::BoidsManager::fishCount(); }

private:
    int& _fish;
};

class ScreensRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::path(::testing::TempDir()) / ("nerilo-screens-run-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        fs::remove_all(_folder);
    }

    // The save file as a run leaves it, read as the next run would.
    void OpenSave() {
        platform::SaveStore::OpenDefault(_folder / "data");
        game::DataManager::Reload();
    }
    void StartWithGold(int gold) {
        OpenSave();
        // With these two set, no start message covers the shop and takes the scripted taps.
        DataManager::set_tutorial_status(1);
        DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
        DataManager::set_UserGold(gold);
        game::DataManager::Reload();
    }

    int Run(const std::string& script, double seconds) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the app reads it.
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 3;
        options.seconds = seconds;
        options.dataDir = (_folder / "data").string();
        options.script = (_folder / "script.txt").string();
        game::DataManager::Reload();
        int code = app::Run(options, [this](engine::Scene& scene) {
            BuildMainScene(scene);
            scene.CreateObject("opener").AddComponent<ShopOpener>(fish);
        });
        OpenSave();
        return code;
    }

    fs::path _folder;
    int fish = 0;
};

TEST_F(ScreensRunTest, BuyingANeonWithExactlyItsPriceLeavesNoGoldAndItSwimsAtOnce) {
    StartWithGold(600);
    // The shop opens 0.3 seconds after the start. The taps then pick the fish, answer Yes and
    // close the result message.
    ASSERT_EQ(Run("1.0 tap Button0\n1.5 tap btnOK\n2.2 tap btnOK\n", 3.0), 0);
    EXPECT_EQ(DataManager::UserGold(), 0);
    EXPECT_EQ(DataManager::fish_num_list().at(0), 5);
    EXPECT_EQ(DataManager::fish_max_list().at(0), 5);
    EXPECT_EQ(fish, 5);
}

TEST_F(ScreensRunTest, NoAndTheBackKeyLeaveGoldAndFishAsTheyWere) {
    for (const char* answer : {"1.5 tap btnCancel\n", "1.5 back\n"}) {
        SCOPED_TRACE(answer);
        // Both passes share one folder and only the gold is set again, so a fish wrongly bought in
        // the first pass would also show in the second.
        StartWithGold(5000);
        ASSERT_EQ(Run(std::string("1.0 tap Button0\n") + answer, 2.5), 0);
        EXPECT_EQ(DataManager::UserGold(), 5000);
        EXPECT_EQ(DataManager::fish_num_list().at(0), 4);
        EXPECT_EQ(DataManager::fish_max_list().at(0), 4);
        EXPECT_EQ(fish, 4);
    }
}

} // namespace
} // namespace scene
