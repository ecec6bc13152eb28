#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/OfflineClock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace scene {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Files(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[entry.path().filename().string()] = {bytes.str(), entry.last_write_time()};
    }
    return files;
}

// What the screensaver's game read of the save file, and a change it makes as the game would.
class GoldProbe : public engine::Component {
public:
    explicit GoldProbe(int& goldSeen) : _goldSeen(goldSeen) {}
    void Update() override {
        if (_goldSeen < 0) {
            _goldSeen = game::DataManager::UserGold();
            game::DataManager::set_UserGold(_goldSeen + 1);
        }
    }

private:
    int& _goldSeen;
};

TEST(ScreensaverRunTest, TheScreensaverReadsTheSaveFileAndLeavesItByteForByte) {
    const fs::path root = fs::temp_directory_path() / ("nerilo-screensaver-test-" + std::to_string(getpid()));
    const fs::path data = root / "data";
    const fs::path runtime = root / "runtime";
    fs::create_directories(data);
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    engine::Log::SetEchoToStderr(false);
    std::ofstream(root / "settings.json") << R"({"ntpServers": [], "daytimeServer": ""})";

    // A save file of the player's with some gold; a first start of the game would write many more keys.
    ASSERT_TRUE(platform::SaveStore(data / platform::SaveStore::FILE_NAME).Save("UserGold", 777));
    const auto before = Files(data);

    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 5;
    options.dataDir = data.string();
    options.settingsFile = (root / "settings.json").string();
    options.screensaver = true;
    options.seconds = 4.0;
    int goldSeen = -1;
    const int code = app::Run(options, [&](engine::Scene& scene) {
        UseOfflineClock();
        BuildMainScene(scene);
        scene.CreateObject("probe").AddComponent<GoldProbe>(goldSeen);
    });
    platform::SaveStore::Default().Close();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(goldSeen, 777);
    EXPECT_EQ(Files(data), before);
    // The copy it played on is gone with it.
    EXPECT_TRUE(fs::is_empty(runtime));

    unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
} // namespace scene
