/*
 * Runs the debug panel's cheats by name over a save store in a temporary folder and checks what
 * they leave behind: saved values, the consent file, the list of opened links, a toggle counter.
 * The fixture builds a scene with the service components, adds the panel and runs two frames
 * before a test body starts. Save store, services, application backend and language source are
 * process-wide, so SetUp points them at the test's own objects and TearDown takes them away again.
 */
#include "app/DebugPanel.h"

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/RecordingApplication.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/services/GDPRManager.h"
#include "game/services/MyReviewManager.h"
#include "game/services/NotificationsManager.h"
#include "game/services/ServiceCalls.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/DesktopConsent.h"
#include "platform/sdk/Services.h"
#include "platform/storage/SaveStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using game::DataManager;

// The panel in a scene of its own over a fresh save file, with the review, consent and reminder
// services it reaches.
class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-debug-XXXXXX").string();
        // mkdtemp writes the unique suffix over the X characters in place, so the path is final
        // after this call and not before.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        platform::SaveStore::OpenDefault(folder);
        // Comes after OpenDefault so that the values are read from the new folder and not kept
        // from the store that was open before.
        DataManager::Reload();
        game::LanguageHelper::SetLanguageSource([] { return DataManager::language(); });
        engine::Log::SetEchoToStderr(false);
        engine::Application::SetBackend(std::make_unique<engine::RecordingApplication>(links));
        // Consent starts out as given, so that debugResetConsent has something to undo: its check
        // wants the status Unknown and this file gone.
        std::ofstream(folder / platform::DesktopConsent::STATE_FILE)
            << R"({"obtained": true, "accepted": true})";
        platform::Services services;
        services.review =
            std::make_unique<platform::DesktopReview>("https://store.example/details?id=nerilo");
        services.consent = std::make_unique<platform::DesktopConsent>(folder, false, "");
        platform::Services::Set(std::move(services));
        scene = std::make_unique<engine::Scene>();
        loop = std::make_unique<engine::FrameLoop>(*scene, true);
        scene->CreateObject("ServiceCalls").AddComponent<game::ServiceCalls>();
        scene->CreateObject("Review").AddComponent<game::MyReviewManager>();
        scene->CreateObject("NotificationsManager").AddComponent<game::NotificationsManager>();
        panel = &app::DebugPanel::AddTo(*scene, [this] { ++frameRateToggles; });
        loop->RunFrames(2);
    }
    void TearDown() override {
        // The loop was built on a reference to the scene, so it goes first. The services are taken
        // away after the scene whose components reach them.
        loop.reset();
        scene.reset();
        platform::Services::Set({});
        engine::Application::SetBackend(nullptr);
        engine::Log::SetEchoToStderr(true);
        game::LanguageHelper::SetLanguageSource({});
        platform::SaveStore::Default().DeleteFile();
        // Reading again after the delete drops this test's values from memory, so the next test in
        // the process does not start with them.
        DataManager::Reload();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    // The recording backend writes opened links here, so this list has to outlive it; TearDown
    // removes the backend while the list still exists.
    std::vector<std::string> links;
    int frameRateToggles = 0;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::FrameLoop> loop;
    // Belongs to the scene and is valid until TearDown resets that.
    app::DebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, EveryCheatDoesWhatItSays) {
    struct Case {
        const char* cheat;
        std::function<void()> before;
        std::function<void()> check;
    };
    // The cases share one fixture and run in this order, so what one leaves is there for the next;
    // before() sets the starting value where the check depends on one. debugAddGold, for instance,
    // starts from 250 and must end on 1250, a gain of 1000.
    const Case cases[] = {
        {"debugAddGold", [] { DataManager::set_UserGold(250); },
         [] { EXPECT_EQ(DataManager::UserGold(), 1250); }},
        {"debugSetGold", [] { DataManager::set_UserGold(7); },
         [] { EXPECT_EQ(DataManager::UserGold(), 99999); }},
        {"debugTestSave", [] {},
         [] {
             EXPECT_EQ(DataManager::tutorial_status(), 3);
             EXPECT_EQ(DataManager::UserGold(), 25000);
             for (int type = 0; type < DataManager::FISH_TYPE_NUM; ++type) {
                 EXPECT_GE(DataManager::GetFishMax(type), 2) << type;
             }
         }},
        {"debugStartBack", [] { DataManager::set_start_time(game::DateTime(2027, 1, 5, 9, 0)); },
         [] {
             // The start moves from 5 January to the day before. Checking again after Reload shows
             // that the new date reached the save store and not just memory.
             EXPECT_EQ(DataManager::start_time().Date(), game::DateTime(2027, 1, 4));
             DataManager::Reload();
             EXPECT_EQ(DataManager::start_time().Date(), game::DateTime(2027, 1, 4));
         }},
        {"debugSatiety",
         [] {
             (void)DataManager::satiety_rate();
             DataManager::set_satiety_rate(70);
             // A failing ASSERT leaves this lambda and not the test, so the cheat would still run.
             ASSERT_NEAR(DataManager::satiety_rate(), 70, 1);
         },
         [] { EXPECT_NEAR(DataManager::satiety_rate(), 50, 1); }},
        {"debugMoss", [] { DataManager::set_last_moss_time(game::DateTime(2027, 1, 5, 12, 0)); },
         [] { EXPECT_EQ(DataManager::last_moss_time(), game::DateTime(2027, 1, 5, 0, 0)); }},
        {"debugResetConsent", [] {},
         [this] {
             EXPECT_EQ(platform::Services::Current().consent->status(), platform::ConsentStatus::Unknown);
             EXPECT_FALSE(std::filesystem::exists(folder / platform::DesktopConsent::STATE_FILE));
         }},
        {"debugReview", [] {},
         [this] { EXPECT_EQ(links, std::vector<std::string>{"https://store.example/details?id=nerilo"}); }},
        {"debugNotify", [] {}, [] {}},
        {"debugFps", [] {}, [this] { EXPECT_EQ(frameRateToggles, 1); }},
    };
    for (const Case& c : cases) {
        c.before();
        // Run answers whether it knows the name. debugNotify has an empty check, so for it this
        // answer and getting through the frames are the whole test.
        ASSERT_TRUE(panel->Run(c.cheat)) << c.cheat;
        // The check waits three frames, which leaves room for effects that arrive through the
        // scene's components rather than inside Run.
        loop->RunFrames(3);
        c.check();
    }
    EXPECT_FALSE(panel->Run("debugNothing"));
}

// Clearing takes two calls within CONFIRM_SECONDS. The first call asks, the second comes a second
// too late and asks anew, and the third follows half a second later and clears.
TEST_F(DebugPanelTest, ClearingAllDataAsksFirst) {
    DataManager::set_UserGold(500);
    ASSERT_TRUE(panel->Run("debugClearData"));
    EXPECT_EQ(DataManager::UserGold(), 500);
    // A second tap long after the first only asks again.
    loop->RunSeconds(app::DebugPanel::CONFIRM_SECONDS + 1.0);
    panel->Run("debugClearData");
    EXPECT_EQ(DataManager::UserGold(), 500);
    loop->RunSeconds(0.5);
    panel->Run("debugClearData");
    EXPECT_EQ(DataManager::UserGold(), 0);
    // A gold of 0 could also be a stored zero; the missing key shows that the entry itself is
    // gone.
    EXPECT_FALSE(platform::SaveStore::Default().KeyExists("UserGold"));
}

TEST_F(DebugPanelTest, TheDiagnosticsShowTheIdsDatesAndGold) {
    DataManager::set_transferCode("AB12CD34EF");
    DataManager::set_UserGold(321);
    const std::string text = app::DebugPanel::Describe();
    // The two values set above are matched whole. For the ids and dates, which this test does not
    // set, the label is enough.
    for (const char* part : {"transfer code: AB12CD34EF",
                             "install id:", "device:", "feed date:", "feed bonus date:", "gold: 321"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    }
    EXPECT_FALSE(panel->shown());
    panel->Toggle();
    EXPECT_TRUE(panel->shown());
}

} // namespace
