#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "timeserve/TimeResponders.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace scene {
namespace {

using namespace std::chrono_literals;

// A headless run of the app whose settings point the clock at an NTP server on loopback: the server's
// date wins over the device clock that --now sets, and becomes the tank's start date.
TEST(ClockRunTest, AHeadlessRunTakesTheDateOfTheServerItIsPointedAt) {
    std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-clockrun-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    timeserve::NtpResponder ntp([] { return std::chrono::sys_days{std::chrono::year{2030} / 6 / 1} + 12h; });
    ASSERT_TRUE(ntp.ok()) << ntp.error();
    std::ofstream(folder / "settings.json") << R"({"ntpServers": [")" << ntp.hostPort() << R"(", ")"
                                            << ntp.hostPort() << R"("], "daytimeServer": ""})";

    std::vector<std::string> lines;
    engine::Log::SetEchoToStderr(false);
    const auto hook = engine::Log::AddHook([&lines](const engine::LogMessage& message) {
        if (message.tag == "TimeServer") {
            lines.emplace_back(message.text);
        }
    });
    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 5;
    options.now = std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + 8h;
    options.dataDir = (folder / "data").string();
    options.settingsFile = (folder / "settings.json").string();
    options.frames = 90;
    // Virtual frames take no wall-clock time, the loopback answer does: until the clock has completed
    // its attempt, each frame lasts a few milliseconds, as a frame of a real run does.
    class PaceUntilSynced : public engine::Component {
    public:
        void Update() override {
            if (!game::TrustedClock::succeeded()) {
                std::this_thread::sleep_for(5ms);
            }
        }
    };
    const int code = app::Run(options, [](engine::Scene& scene) {
        BuildMainScene(scene);
        scene.CreateObject("pace").AddComponent<PaceUntilSynced>();
    });
    engine::Log::RemoveHook(hook);
    engine::Log::SetEchoToStderr(true);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game::TrustedClock::succeeded());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Start SyncDate isRunning=False succeeded=False time=0.0666", 0), 0u)
        << "the main screen's second frame starts the clock: " << lines.front();
    bool udp = false;
    for (const std::string& line : lines) {
        udp = udp || line.rfind("UDP SYNCED Server=2030-06-01", 0) == 0;
    }
    EXPECT_TRUE(udp);
    EXPECT_EQ(ntp.requests(), 1);
    EXPECT_EQ(game::DataManager::start_time().Year(), 2030);
    EXPECT_EQ(game::DataManager::start_time().Month(), 6);

    platform::SaveStore::Default().DeleteFile();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace
} // namespace scene
