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
#include <sqlite3.h>
#include <sstream>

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

    // A save past the tutorial (the ads start once it is done) with this version's news shown, and the
    // cleanup button bought on an earlier day.
    void NewDevice(int gold, const std::string& device = "data") {
        platform::SaveStore::OpenDefault(_folder / device);
        game::DataManager::Reload();
        game::DataManager::set_tutorial_status(3);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
        game::DataManager::set_UserGold(gold);
        game::DataManager::set_CleanupButton(2);
        platform::SaveStore::Default().Close();
    }

    // Runs the app headless in virtual time with `script`, every service pointed at `url`.
    int Run(const std::string& url, const std::string& script, double seconds,
            const std::string& device = "data", std::function<void(engine::Scene&)> more = {}) {
        nlohmann::json settings = {{"remoteSettingsUrl", url},
                                   {"backupServerUrl", url},
                                   {"adServerUrl", url},
                                   {"analyticsUrl", url},
                                   {"backupApiKey", backup::testing::TEST_API_KEY},
                                   {"ntpServers", nlohmann::json::array()},
                                   {"daytimeServer", ""}};
        settings.update(_moreSettings);
        std::ofstream(_folder / "settings.json") << settings.dump();
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 1;
        options.seconds = seconds;
        options.dataDir = (_folder / device).string();
        options.settingsFile = (_folder / "settings.json").string();
        options.script = (_folder / "script.txt").string();
        game::DataManager::Reload();
        const int code = app::Run(options, [&more](engine::Scene& scene) {
            InstallDesktopServices();
            BuildMainScene(scene);
            scene.CreateObject("probe").AddComponent<Probe>();
            if (more) {
                more(scene);
            }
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
    std::vector<std::string> LoggedEvents(const std::string& device = "data") const {
        std::vector<std::string> events;
        std::ifstream lines(_folder / device / platform::JsonLinesAnalytics::EVENTS_FILE);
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
    nlohmann::json _moreSettings = nlohmann::json::object();
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// The failure paths of both ad networks, each made to fail by a setting. One run per test case, as each
// needs the ads started by the process's first clock sync.
TEST_F(ServicesRunTest, WhenBothNetworksFailToShowEachFailureIsLoggedAndNothingIsPaid) {
    ServicesServer server(R"({})");
    NewDevice(100);
    _moreSettings = {{"primaryAdFailure", "show"}, {"secondAdFailure", "show"}};
    ASSERT_EQ(Run(server.url(), "1.0 tap menu/shop\n3.0 tap RewardButton\n5.0 tap RewardButton\n", 7.0), 0);
    const auto events = LoggedEvents();
    const std::vector<std::string> expected = {
        "ClickShop",          "ClickRewardAdShop=0", "RewardedAdFailedToShow=showing turned off by a setting",
        "RewardAdShowVantor", "ClickRewardAdShop=0", "VantorAdShowFailure=showing turned off by a setting"};
    EXPECT_EQ(events, expected);
    platform::SaveStore::OpenDefault(_folder / "data");
    game::DataManager::Reload();
    EXPECT_EQ(game::DataManager::UserGold(), 100);
}

TEST_F(ServicesRunTest, WithTheServerDownAndTheBuiltInAdsFailingToLoadEveryAttemptIsLogged) {
    NewDevice(100);
    _moreSettings = {{"secondAdFailure", "load"}};
    ASSERT_EQ(Run("http://127.0.0.1:1/", "", 3.0), 0);
    const auto events = LoggedEvents();
    // The first attempt and its ten retries.
    EXPECT_EQ(Count(events, "VantorAdFailedToLoad=loading turned off by a setting"), 11)
        << ::testing::PrintToString(events);
    EXPECT_EQ(events.size(), 12u) << ::testing::PrintToString(events);
}

TEST_F(ServicesRunTest, WithTheBuiltInAdsFailingToStartTheirFailureIsLoggedOnce) {
    ServicesServer server(R"({})");
    NewDevice(100);
    _moreSettings = {{"secondAdFailure", "init"}};
    ASSERT_EQ(Run(server.url(), "", 3.0), 0);
    const auto events = LoggedEvents();
    EXPECT_EQ(events, std::vector<std::string>{"VantorAdInitFailed=initialisation turned off by a setting"});
}

// Two swipes up the options screen, to its rows at the bottom.
constexpr const char* OPTIONS_TO_THE_END = R"(+0.0 press 270 900
+0.05 move 270 700
+0.1 move 270 500
+0.15 move 270 300
+0.2 move 270 100
+0.25 release 270 100
+0.5 press 270 900
+0.55 move 270 700
+0.6 move 270 500
+0.65 move 270 300
+0.7 move 270 100
+0.75 release 270 100
)";

// And back down to the top.
constexpr const char* OPTIONS_TO_THE_TOP = R"(+0 press 270 300
+0.05 move 270 450
+0.1 move 270 600
+0.15 move 270 750
+0.2 move 270 900
+0.25 release 270 900
+0.35 press 270 300
+0.4 move 270 450
+0.45 move 270 600
+0.5 move 270 750
+0.55 move 270 900
+0.6 release 270 900
+0.7 press 270 300
+0.75 move 270 450
+0.8 move 270 600
+0.85 move 270 750
+0.9 move 270 900
+0.95 release 270 900
)";

// `script` with each "+T" time replaced by `at` + T.
std::string At(double at, const std::string& script) {
    std::istringstream lines(script);
    std::ostringstream out;
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        out << (line[0] == '+' ? at + std::stod(line.substr(1, space - 1)) : std::stod(line.substr(0, space)))
            << line.substr(space) << "\n";
    }
    return out.str();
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
        "23.0 tap RewardButton\n40.0 tap btnAdClose\n41.0 tap btnOK\n"
        "42.0 tap BtnBack\n43.0 tap menu/options\n" +
        At(43.3, OPTIONS_TO_THE_END) + "44.6 tap dataTransfer/Button\n45.2 tap backupButton\n";
    ASSERT_EQ(Run("http://127.0.0.1:1/", script, 49.0), 0) << ::testing::PrintToString(LoggedEvents());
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
    // A backup with the server down fails at its first step, the transfer code, with the request's error.
    EXPECT_EQ(Count(events, "ClickDataTransferUpload=noCode"), 1);
    const auto noCode = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("GetTransferCode=", 0) == 0;
    });
    ASSERT_NE(noCode, events.end());
    EXPECT_GT(noCode->size(), std::string("GetTransferCode=").size()) << *noCode;
    EXPECT_EQ(Count(events, "Upload=success"), 0);
}

// A first day's taps: the shop; the options screen turned to landscape and to portrait, the banners, the
// links and a backup; the clock mode; an ad from the not-enough-gold popup, its card tapped on the way; the
// cleanup button bought on an earlier day.
const std::string FIRST_DAY = R"(1.0 tap menu/shop
2.0 tap BtnBack
3.0 tap menu/options
)" + At(3.3, OPTIONS_TO_THE_END) +
                              R"(5.0 tap ZorvikBanner
5.5 tap KelmarBanner
6.0 tap moreApps/Button
6.3 tap faq/Button
6.6 tap helpToTranslate/Button
6.9 tap dataTransfer/Button
7.5 tap cancelButton
8.0 tap dataTransfer/Button
8.6 tap backupButton
13.0 tap btnOK
)" + At(13.5, OPTIONS_TO_THE_TOP) +
                              R"(14.6 tap orientation/Button
15.0 press 480 500
15.05 move 480 400
15.1 move 480 300
15.4 move 480 300
15.5 release 480 300
15.9 tap orientation/Button
16.5 tap BtnBack
17.5 tap menu/clock
18.5 press 270 480
18.6 release 270 480
19.5 tap menu/shop
20.0 tap Button0
21.0 tap btnReward
23.5 tap adPicture
28.5 tap btnAdClose
29.5 tap btnOK
30.5 tap BtnBack
31.5 tap menu/cleanup
)";
// A scripted first day after the consent form was answered with `answer` ("consentAccept" or
// "consentReject"), and a second device's that restores its backup: every event is in the JSON lines,
// exactly; only an accepted form lets them reach the server.
// One ad run per test case: the trusted clock's first sync, which starts the ads, happens once per process.
void ServicesRunTest::FirstDay(const char* answer, bool sent) {
    ServicesServer server(R"({"RewardMax": 3, "consentRequired": true})");
    NewDevice(100);
    ASSERT_EQ(Run(server.url(), std::string("0.5 tap ") + answer + "\n" + FIRST_DAY, 33.0), 0) << answer;
    auto events = LoggedEvents();
    std::vector<std::string> expected = {"ClickShop",
                                         "ClickShopClose",
                                         "ClickOption",
                                         "ClickZorvik",
                                         "ClickKelmar",
                                         "ClickMoreApps",
                                         "ClickFAQ",
                                         "ClickHelpToTranslate",
                                         "ClickDataTransfer",
                                         "ClickDataTransferCancel",
                                         "ClickDataTransfer",
                                         "ClickDataTransferUpload=noCode",
                                         "Upload=success",
                                         "OnClickOrientation",
                                         "OnClickOrientation",
                                         "ClickOptionClose",
                                         "ClickClock",
                                         "ClickClockClose",
                                         "ClickShop",
                                         "ClickRewardAdNotEnough",
                                         "RewardAdOpening=HouseAdAdapter",
                                         "ClickShopClose",
                                         "ClickCleanup"};
    EXPECT_EQ(events, expected) << answer;
    EXPECT_EQ(
        std::count(_lines.begin(), _lines.end(), "Application: link recorded: https://nerilo.example/zorvik"),
        1)
        << "a tap on the ad's card opens its link, the close button does not";
    EXPECT_TRUE(LoggedLine(
        "Application: link recorded: https://play.google.com/store/apps/details?id=example.zorvik"));
    EXPECT_TRUE(LoggedLine(
        "Application: link recorded: https://play.google.com/store/apps/details?id=example.kelmar"));

    // The second device restores the first one's backup through the same dialog, typing its code.
    const std::string code = platform::SaveStore(_folder / "data" / platform::SaveStore::FILE_NAME)
                                 .Load<std::string>("transferCode", "");
    ASSERT_FALSE(code.empty()) << "the backup was made";
    NewDevice(5, "tablet");
    const std::string restore = std::string("0.5 tap ") + answer + "\n1.0 tap menu/options\n" +
                                At(1.3, OPTIONS_TO_THE_END) +
                                "2.6 tap dataTransfer/Button\n3.2 tap restoreButton\n3.6 tap inputField\n"
                                "3.7 type " +
                                code + "\n4.0 tap inputOK\n8.0 tap btnOK\n";
    ASSERT_EQ(Run(server.url(), restore, 8.5, "tablet"), 0) << answer;
    const std::vector<std::string> restored = {"ClickOption", "ClickDataTransfer", "Download=success",
                                               "DeleteBackup=success"};
    EXPECT_EQ(LoggedEvents("tablet"), restored) << answer;

    const auto stored = server.StoredEvents();
    if (sent) {
        EXPECT_EQ(stored.size(), expected.size() + restored.size());
        EXPECT_EQ(Count(stored, "ClickZorvik"), 1);
        EXPECT_EQ(Count(stored, "DeleteBackup"), 1);
    } else {
        EXPECT_TRUE(stored.empty()) << stored.size() << " events reached the server";
    }
}

TEST_F(ServicesRunTest, AFirstDayWithConsentRefusedSendsNothing) {
    FirstDay("consentReject", false);
}

TEST_F(ServicesRunTest, AFirstDayWithConsentGivenSendsEveryEvent) {
    FirstDay("consentAccept", true);
}

// Another program, which holds the save file locked from two seconds into the run.
struct Locker : engine::Component {
    void Update() override {
        if (_db == nullptr && engine::Time::realtimeSinceStartup() >= 2.0) {
            sqlite3_open(file.c_str(), &_db);
            locked = sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    void OnDestroy() override {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }
    static inline std::string file;
    static inline bool locked = false;
    sqlite3* _db = nullptr;
};

TEST_F(ServicesRunTest, ASaveFileThatCannotBeWrittenLogsTheExceptionWithItsMessage) {
    // The orientation tapped while the file is locked cannot be saved.
    ServicesServer server(R"({})");
    NewDevice(100);
    Locker::file = (_folder / "data" / platform::SaveStore::FILE_NAME).string();
    Run(server.url(), "1.0 tap menu/options\n3.0 tap orientation/Button\n", 5.0, "data",
        [](engine::Scene& scene) { scene.CreateObject("locker").AddComponent<Locker>(); });
    ASSERT_TRUE(Locker::locked);
    const auto events = LoggedEvents();
    const auto exception = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("Exception=cannot ", 0) == 0;
    });
    ASSERT_NE(exception, events.end()) << ::testing::PrintToString(events);
    EXPECT_NE(exception->find(Locker::file), std::string::npos) << *exception;
    EXPECT_EQ(Count(events, "OnClickOrientation"), 1);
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
