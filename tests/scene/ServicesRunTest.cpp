// Scripted headless runs of the whole app against the project's real server on loopback: rewarded
// videos, their daily limit from the remote settings, the fallback when the server is down, the consent
// form and what reaches the server after it, and the sibling banners.
#include "app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/screens/Options.h"
#include "game/services/AdControl.h"
#include "game/services/AdFallbackManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GDPRManager.h"
#include "game/services/SiblingBanner.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/JsonLinesAnalytics.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/ServicesServer.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/OfflineClock.h"
#include "scene/ServicesCanvas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace scene {
namespace {

namespace fs = std::filesystem;
using services_testing::ServicesServer;

// Watches the master volume while a rewarded video plays and after, and which picture the first sibling
// banner shows while the options screen is open.
class Probe : public engine::Component {
public:
    static inline float loudestWhilePlaying = -1.0f;
    static inline float volumeAfter = -1.0f;
    static inline int plays = 0;
    static inline std::vector<int> bannerPictures;

    void Update() override {
        const float volume = engine::AudioMixer::Shared().MasterVolume();
        const bool showing = game::AdControl::rewardShowing();
        if (showing && !_showing) {
            ++plays;
        }
        // The first frame of a play may still carry the volume from before: the controllers change it
        // in their own step of the frame.
        if (showing && _showing) {
            loudestWhilePlaying = std::max(loudestWhilePlaying, volume);
        }
        if (!showing && _showing) {
            _afterFrames = 3;
        }
        if (_afterFrames > 0 && --_afterFrames == 0) {
            volumeAfter = volume;
        }
        _showing = showing;
        if (game::Options::isActive && !_optionsOpen) {
            auto* banner = scene().FindObjectOfType<game::ZorvikBanner>();
            const auto* image = banner != nullptr ? banner->bannerImage.get() : nullptr;
            if (image != nullptr && image->sprite()) {
                bannerPictures.push_back(image->sprite()->texture == banner->bannerSprites[1].texture ? 1
                                                                                                      : 0);
            }
        }
        _optionsOpen = game::Options::isActive;
    }

private:
    bool _showing = false;
    bool _optionsOpen = false;
    int _afterFrames = 0;
};

class ServicesRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::path(::testing::TempDir()) / ("nerilo-services-run-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
        Probe::loudestWhilePlaying = -1.0f;
        Probe::volumeAfter = -1.0f;
        Probe::plays = 0;
        Probe::bannerPictures.clear();
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        engine::Screen::Reset();
        platform::SaveStore::Default().Close();
        game::DataManager::Reload();
        fs::remove_all(_folder);
    }

    // A save past the tutorial (the ads start once it is done) with this version's news shown.
    void NewDevice(int gold) {
        platform::SaveStore::OpenDefault(_folder / "data");
        game::DataManager::Reload();
        game::DataManager::set_tutorial_status(3);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
        game::DataManager::set_UserGold(gold);
        platform::SaveStore::Default().Close();
    }

    // Runs the app headless in virtual time with `script`, every service pointed at `url`.
    int Run(const std::string& url, const std::string& script, double seconds) {
        nlohmann::json settings = {{"remoteSettingsUrl", url},
                                   {"adServerUrl", url},
                                   {"analyticsUrl", url},
                                   {"backupApiKey", backup::testing::TEST_API_KEY},
                                   {"ntpServers", nlohmann::json::array()},
                                   {"daytimeServer", ""}};
        std::ofstream(_folder / "settings.json") << settings.dump();
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 1;
        options.seconds = seconds;
        options.dataDir = (_folder / "data").string();
        options.settingsFile = (_folder / "settings.json").string();
        options.script = (_folder / "script.txt").string();
        game::DataManager::Reload();
        const int code = app::Run(options, [](engine::Scene& scene) {
            InstallDesktopServices();
            BuildMainScene(scene);
            scene.CreateObject("probe").AddComponent<Probe>();
        });
        // The services end with the run, analytics with its last batch, as the app's main does.
        platform::Services::Set({});
        game::AdControl::ResetRun();
        game::AdFallbackManager::ResetRun();
        game::AnalyticsManager::Reset();
        game::GDPRManager::Initialized = true;
        game::DataManager::RewardMaxCount = 10;
        platform::SaveStore::Default().Close();
        game::DataManager::Reload();
        engine::Application::ClearQuitRequest();
        return code;
    }

    // The named events of the JSON lines, with their one parameter's value after "=".
    std::vector<std::string> LoggedEvents() const {
        std::vector<std::string> events;
        std::ifstream lines(_folder / "data" / platform::JsonLinesAnalytics::EVENTS_FILE);
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            if (!event.contains("name")) {
                continue;
            }
            std::string text = event["name"];
            for (const auto& [name, value] : event["params"].items()) {
                text += "=" + (value.is_string() ? value.get<std::string>() : value.dump());
            }
            events.push_back(text);
        }
        return events;
    }
    bool LoggedLine(const std::string& line) const {
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }
    std::string ElementText(const std::string& dump, const std::string& suffix) const {
        std::ifstream file(_folder / dump);
        nlohmann::json tree = nlohmann::json::parse(file, nullptr, false);
        for (const auto& element : tree["elements"]) {
            const std::string path = element.value("path", "");
            if (path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
                return element.value("text", "");
            }
        }
        return "(missing)";
    }
    std::string Path(const std::string& name) const { return (_folder / name).string(); }
    void FirstDay(const char* answer, bool sent);

    fs::path _folder;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// One ad watched to its end (6 s), one closed early, two more to the server's limit of three.
constexpr const char* FOUR_ADS = R"(1.0 tap menu/shop
3.0 tap RewardButton
10.0 tap btnAdClose
11.0 tap btnOK
13.0 tap RewardButton
15.0 tap btnAdClose
17.0 tap RewardButton
24.0 tap btnAdClose
25.0 tap btnOK
27.0 tap RewardButton
34.0 tap btnAdClose
35.0 tap btnOK
37.0 dump-ui )";

TEST_F(ServicesRunTest, RewardedVideosPayWhenWatchedToTheEndUpToTheServersDailyLimit) {
    ServicesServer server(R"({"RewardMax": 3})");
    NewDevice(1000);
    ASSERT_EQ(Run(server.url(), FOUR_ADS + Path("limit.json") + "\n", 38.0), 0);
    EXPECT_TRUE(LoggedLine("RemoteConfig: RewardMax = 3"));
    platform::SaveStore::OpenDefault(_folder / "data");
    game::DataManager::Reload();
    // Three paid views of 200; the one closed early paid nothing and did not count.
    EXPECT_EQ(game::DataManager::UserGold(), 1600);
    EXPECT_EQ(game::DataManager::reward_watch_count(), 3);
    EXPECT_EQ(Probe::plays, 4);
    EXPECT_EQ(Probe::loudestWhilePlaying, 0.0f);
    EXPECT_EQ(Probe::volumeAfter, 1.0f);
    EXPECT_EQ(ElementText("limit.json", "RewardButton/Text"),
              game::LanguageHelper::GetText(game::TextType::ButtonAdTomorrow, "en"));
    const auto events = LoggedEvents();
    EXPECT_EQ(Count(events, "RewardAdOpening=HouseAdAdapter"), 4);
    EXPECT_EQ(Count(events, "ClickRewardAdShop=0"), 1);
    EXPECT_EQ(Count(events, "ClickRewardAdShop=1"), 2);
    EXPECT_EQ(Count(events, "DailyLimitReached=1"), 1);
    EXPECT_EQ(Count(events, "RewardedAdFailedToLoad="), 0);
}

TEST_F(ServicesRunTest, WithTheServerDownTheBuiltInAdsServeForTheRestOfTheRun) {
    NewDevice(500);
    // The built-in ad lasts 15 seconds.
    const std::string script =
        "1.0 tap menu/shop\n3.0 tap RewardButton\n20.0 tap btnAdClose\n21.0 tap btnOK\n"
        "23.0 tap RewardButton\n40.0 tap btnAdClose\n41.0 tap btnOK\n";
    ASSERT_EQ(Run("http://127.0.0.1:1/", script, 42.0), 0) << ::testing::PrintToString(LoggedEvents());
    platform::SaveStore::OpenDefault(_folder / "data");
    game::DataManager::Reload();
    EXPECT_EQ(game::DataManager::UserGold(), 900);
    const auto events = LoggedEvents();
    ASSERT_EQ(Count(events, "ClickRewardAdShop=0"), 1);
    EXPECT_EQ(Count(events, "RewardAdShowVantor"), 2);
    EXPECT_EQ(Count(events, "VantorAdRewardClose"), 2);
    EXPECT_EQ(Count(events, "RewardAdOpening=HouseAdAdapter"), 0);
    const auto failed = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("RewardedAdFailedToLoad=the ad manifest could not be fetched", 0) == 0;
    });
    EXPECT_NE(failed, events.end());
}

// A first day's taps: the shop, the options screen with the banners, the clock mode.
constexpr const char* FIRST_DAY = R"(1.0 tap menu/shop
2.0 tap BtnBack
3.0 tap menu/options
3.3 press 270 900
3.35 move 270 700
3.4 move 270 500
3.45 move 270 300
3.5 move 270 100
3.55 release 270 100
3.8 press 270 900
3.85 move 270 700
3.9 move 270 500
3.95 move 270 300
4.0 move 270 100
4.05 release 270 100
5.0 tap ZorvikBanner
5.5 tap KelmarBanner
6.0 tap moreApps/Button
6.3 tap faq/Button
6.6 tap helpToTranslate/Button
6.9 tap dataTransfer/Button
7.5 tap cancelButton
8.0 tap BtnBack
9.0 tap menu/clock
10.0 press 270 480
10.1 release 270 480
11.0 tap menu/shop
11.5 tap Button0
12.5 tap btnReward
20.0 tap btnAdClose
21.0 tap btnOK
22.0 tap BtnBack
)";
// A scripted first day after the consent form was answered with `answer` ("consentAccept" or
// "consentReject"): every event is in the JSON lines; only an accepted form lets them reach the server.
// One run per test case: the trusted clock's first sync, which starts the ads, happens once per process.
void ServicesRunTest::FirstDay(const char* answer, bool sent) {
    {
        ServicesServer server(R"({"RewardMax": 3, "consentRequired": true})");
        fs::remove_all(_folder / "data");
        NewDevice(100);
        ASSERT_EQ(Run(server.url(), std::string("0.5 tap ") + answer + "\n" + FIRST_DAY, 23.0), 0) << answer;
        const auto events = LoggedEvents();
        for (const char* event :
             {"ClickOption", "ClickZorvik", "ClickKelmar", "ClickMoreApps", "ClickFAQ",
              "ClickHelpToTranslate", "ClickDataTransfer", "ClickDataTransferCancel", "ClickOptionClose",
              "ClickClock", "ClickClockClose", "ClickRewardAdNotEnough", "RewardAdOpening=HouseAdAdapter"}) {
            EXPECT_EQ(Count(events, event), 1) << event << " with " << answer;
        }
        for (const char* event : {"ClickShop", "ClickShopClose"}) {
            EXPECT_EQ(Count(events, event), 2) << event << " with " << answer;
        }
        const auto stored = server.StoredEvents();
        if (sent) {
            EXPECT_EQ(stored.size(), events.size());
            EXPECT_EQ(Count(stored, "ClickZorvik"), 1);
        } else {
            EXPECT_TRUE(stored.empty()) << stored.size() << " events reached the server";
        }
        EXPECT_TRUE(LoggedLine(
            "Application: link recorded: https://play.google.com/store/apps/details?id=example.zorvik"));
        EXPECT_TRUE(LoggedLine(
            "Application: link recorded: https://play.google.com/store/apps/details?id=example.kelmar"));
    }
}

TEST_F(ServicesRunTest, AFirstDayWithConsentRefusedSendsNothing) {
    FirstDay("consentReject", false);
}

TEST_F(ServicesRunTest, AFirstDayWithConsentGivenSendsEveryEvent) {
    FirstDay("consentAccept", true);
}

TEST_F(ServicesRunTest, TheBannersShowTheJapanesePictureOnlyInJapanese) {
    ServicesServer server(R"({})");
    NewDevice(100);
    // Open the options three times; the language changes between the openings.
    const std::string script =
        "1.0 tap menu/options\n2.0 tap BtnBack\n3.0 tap menu/options\n4.0 tap BtnBack\n"
        "5.0 tap menu/options\n6.0 tap BtnBack\n";
    struct Switch : engine::Component {
        void Update() override {
            const double now = engine::Time::realtimeSinceStartup();
            if (now > 2.5 && !_ja) {
                _ja = true;
                game::DataManager::set_language("ja");
            }
            if (now > 4.5 && !_ko) {
                _ko = true;
                game::DataManager::set_language("ko");
            }
        }
        bool _ja = false;
        bool _ko = false;
    };
    std::ofstream(_folder / "settings.json") << "{}";
    std::ofstream(_folder / "script.txt") << script;
    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seconds = 7.0;
    options.dataDir = (_folder / "data").string();
    options.settingsFile = (_folder / "settings.json").string();
    options.script = (_folder / "script.txt").string();
    game::DataManager::Reload();
    ASSERT_EQ(app::Run(options,
                       [](engine::Scene& scene) {
                           UseOfflineClock();
                           BuildMainScene(scene);
                           scene.CreateObject("probe").AddComponent<Probe>();
                           scene.CreateObject("switch").AddComponent<Switch>();
                       }),
              0);
    game::GDPRManager::Initialized = true;
    EXPECT_EQ(Probe::bannerPictures, (std::vector<int>{0, 1, 0}));
}

} // namespace
} // namespace scene
