/*
 * Runs AdControl and AdFallbackManager in a real scene and frame loop, with networks told which
 * step to fail and a player the test closes by hand. An ad goes from a load answered on a worker,
 * through ShowReward and the player, to the reward and close callbacks, whose effects are checked
 * after a few more frames. Both controllers keep static state for the run, so a test that starts
 * them several times has to drop the loop and scene and call ResetRun in between.
 */
#include "game/services/AdControl.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/services/AdFallbackManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ServiceCalls.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/sdk/Services.h"
#include "platform/storage/SaveStore.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace game {

// Replaces the observer held by AnalyticsManager. The one set by SetUp captures the fixture, so
// TearDown must take it out before the fixture goes.
class AnalyticsManagerTestAccess {
public:
    static void Observe(AnalyticsManager::Observer observer) {
        AnalyticsManager::_observer = std::move(observer);
    }
};

namespace {

using namespace std::chrono_literals;
using Failure = platform::DesktopAdNetwork::Failure;

// Plays an ad as the user would: the test says whether it is watched to its end, then closes it.
class ScriptedPlayer final : public platform::AdPresenter {
public:
    // Takes one ad at a time: while events is set, another is refused and the running one is left
    // alone. opened runs inside this call, before the caller gets its result.
    bool Present(const platform::AdCreative&, platform::AdShowEvents shown) override {
        if (events) {
            return false;
        }
        events = std::move(shown);
        events->opened();
        return true;
    }
    // Needs an ad on show, since events is dereferenced unchecked. It is moved out and emptied
    // before the callbacks run, so that a callback may present another ad. The reward is reported
    // before the close.
    void Finish(bool watchedToTheEnd) {
        platform::AdShowEvents ending = std::move(*events);
        events.reset();
        if (watchedToTheEnd) {
            ending.rewarded();
        }
        ending.closed();
    }
    std::optional<platform::AdShowEvents> events;
};

// Both networks offer the same creative at once, so they differ only in the adapter name and in
// the step they are told to fail.
std::unique_ptr<platform::RewardedAdNetwork> Network(const char* adapter, Failure failure) {
    return std::make_unique<platform::DesktopAdNetwork>(
        adapter,
        [](const std::atomic<bool>&) -> std::variant<platform::AdCreative, std::string> {
            return platform::AdCreative{"test", 5.0, "https://nerilo.example", {platform::AdCard{}}};
        },
        failure);
}

// The two ad controllers in a scene of their own over a fresh save file, with the desktop's ad network
// code for both networks, its answers run each frame, and every event the controllers log.
class AdControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-ads-XXXXXX").string();
        // mkdtemp replaces the Xs inside the string itself, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::SaveStore::OpenDefault(_folder);
        DataManager::Reload();
        LanguageHelper::SetLanguageSource([] { return DataManager::language(); });
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + 9h));
        engine::Log::SetEchoToStderr(false);
        AnalyticsManagerTestAccess::Observe(
            [this](std::string_view event, std::string_view, std::string_view value) {
                // An event is kept as its name, or as name=value if it has a value; the second
                // argument is dropped. The tests look events up in this form.
                events.push_back(std::string(event) + (value.empty() ? "" : "=" + std::string(value)));
            });
        platform::AdPresenter::Set(&player);
        AdControl::payReward = [this] { ++paid; };
        // The mixer is shared by the whole process, so the volume is set to a known value that the
        // tests can expect back after an ad.
        engine::AudioMixer::Shared().SetMasterVolume(1.0f);
    }
    void TearDown() override {
        // The loop refers to the scene, so it goes first. Calls still queued for the main thread
        // are run next, while the player and payReward are in place, so that they do not reach a
        // later test.
        _loop.reset();
        _scene.reset();
        platform::RunMainThreadCalls();
        platform::Services::Set({});
        platform::AdPresenter::Set(nullptr);
        AdControl::payReward = nullptr;
        AdControl::ResetRun();
        AdFallbackManager::ResetRun();
        AnalyticsManagerTestAccess::Observe(nullptr);
        // The daily limit test lowers this static to 2.
        DataManager::RewardMaxCount = 10;
        engine::Log::SetEchoToStderr(true);
        LanguageHelper::SetLanguageSource({});
        platform::SaveStore::Default().DeleteFile();
        engine::DeviceClock::Set(nullptr);
        std::filesystem::remove_all(_folder);
    }

    // Starts the controllers with networks that fail as told, and runs until the loads have answered.
    void Start(Failure primary, Failure second = Failure::None) {
        platform::Services services;
        services.primaryAds = Network("HouseAdAdapter", primary);
        services.secondAds = Network("BuiltInAdAdapter", second);
        platform::Services::Set(std::move(services));
        _scene = std::make_unique<engine::Scene>();
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        _scene->CreateObject("ServiceCalls").AddComponent<ServiceCalls>();
        engine::GameObject& object = _scene->CreateObject("Ads");
        object.AddComponent<AdControl>();
        object.AddComponent<AdFallbackManager>();
        AdControl::instance()->Init();
        FramesUntil([] { return AdControl::IsRewardLoaded(false) || AdControl::useFallbackAds; });
        Frames(3);
    }
    // Network answers come from a worker: frames run until `done`, for at most two seconds.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            Frames(1);
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _loop->RunFrame();
            // Loads answer from the network's worker.
            std::this_thread::sleep_for(1ms);
        }
    }
    // Shows an ad through the limited callers' path, then watches it to its end or closes it early.
    bool Watch(bool toTheEnd) {
        if (!AdControl::ShowReward(true)) {
            return false;
        }
        Frames(2);
        EXPECT_TRUE(AdControl::rewardShowing());
        EXPECT_EQ(engine::AudioMixer::Shared().MasterVolume(), 0.0f);
        player.Finish(toTheEnd);
        Frames(5);
        return true;
    }
    [[nodiscard]] bool Logged(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    [[nodiscard]] long CountOf(const std::string& event) const {
        return std::count(events.begin(), events.end(), event);
    }

    ScriptedPlayer player;
    std::vector<std::string> events;
    int paid = 0;
    std::filesystem::path _folder;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

TEST_F(AdControlTest, AWatchedAdPaysOnceCountsAndRestoresTheVolume) {
    Start(Failure::None);
    ASSERT_TRUE(AdControl::IsRewardLoaded(true));
    ASSERT_TRUE(Watch(true));
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(DataManager::reward_watch_count(), 1);
    EXPECT_FALSE(AdControl::rewardShowing());
    EXPECT_EQ(engine::AudioMixer::Shared().MasterVolume(), 1.0f);
    EXPECT_TRUE(Logged("RewardAdOpening=HouseAdAdapter"));
    // The next ad is loaded after a normal close; the primary network stays in use.
    FramesUntil([] { return AdControl::IsRewardLoaded(true); });
    EXPECT_TRUE(AdControl::IsRewardLoaded(true));
    EXPECT_FALSE(AdControl::useFallbackAds);
    // Reloading reads the count back from the save, which shows that it was stored and not just
    // held in memory.
    DataManager::Reload();
    EXPECT_EQ(DataManager::reward_watch_count(), 1);
}

// Finish(false) sends the close without the reward callback, so payment and count must hang on the
// reward, not on the close.
TEST_F(AdControlTest, AnAdClosedEarlyPaysNothingAndCountsNothing) {
    Start(Failure::None);
    ASSERT_TRUE(Watch(false));
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(DataManager::reward_watch_count(), 0);
    EXPECT_EQ(engine::AudioMixer::Shared().MasterVolume(), 1.0f);
    EXPECT_FALSE(AdControl::rewardShowing());
}

TEST_F(AdControlTest, TheDailyLimitHoldsAndItsEventCarriesTheDayOfUse) {
    struct Case {
        int startDaysAgo;
        const char* day;
    } cases[] = {{0, "1"}, {1, "2"}, {9, "10"}};
    // The day of use counts dates, not spans of 24 hours: a start at 23:00 on 4 January is less
    // than a day before the clock's 5 January 09:00, yet gives day 2. Nine days back is 27
    // December, which gives day 10.
    for (const Case& c : cases) {
        platform::SaveStore::Default().DeleteFile();
        DataManager::Reload();
        events.clear();
        DataManager::set_start_time(DateTime(2027, 1, 5, 23, 0) -
                                    TimeSpan(TimeSpan::TICKS_PER_DAY * c.startDaysAgo));
        DataManager::RewardMaxCount = 2;
        Start(Failure::None);
        ASSERT_TRUE(Watch(true));
        EXPECT_EQ(CountOf("DailyLimitReached=" + std::string(c.day)), 0);
        FramesUntil([] { return AdControl::IsRewardLoaded(true); });
        ASSERT_TRUE(Watch(true));
        EXPECT_EQ(CountOf("DailyLimitReached=" + std::string(c.day)), 1) << c.startDaysAgo;
        // Waits with false, which ignores the daily limit; with true the condition could not come
        // true any more and the wait would use up all its tries.
        FramesUntil([] { return AdControl::IsRewardLoaded(false); });
        // At the limit the limited callers can no longer show one, although an ad is loaded.
        EXPECT_FALSE(AdControl::IsRewardLoaded(true));
        EXPECT_TRUE(AdControl::IsRewardLoaded(false));
        EXPECT_FALSE(Watch(true));
        EXPECT_EQ(paid, 2);
        paid = 0;
        _loop.reset();
        _scene.reset();
        AdControl::ResetRun();
    }
}

TEST_F(AdControlTest, ASecondShowWhileOnePlaysChangesNothing) {
    Start(Failure::None);
    ASSERT_TRUE(AdControl::ShowReward(true));
    Frames(2);
    // Neither the limited nor the unlimited path may start a second ad, and the refusals must not
    // disturb the reward of the first.
    EXPECT_FALSE(AdControl::ShowReward(true));
    EXPECT_FALSE(AdControl::ShowReward(false));
    player.Finish(true);
    Frames(3);
    EXPECT_EQ(paid, 1);
}

// A load failure has already switched to the fallback when Start returns. With a show failure the
// primary ad loads normally, so an ad has to be shown before the switch happens.
TEST_F(AdControlTest, TheFallbackTakesOverForTheRestOfTheRunAfterAPrimaryFailure) {
    struct Case {
        Failure primary;
        const char* event;
    } cases[] = {{Failure::Load, "RewardedAdFailedToLoad=loading turned off by a setting"},
                 {Failure::Show, "RewardedAdFailedToShow=showing turned off by a setting"}};
    for (const Case& c : cases) {
        events.clear();
        Start(c.primary);
        if (c.primary == Failure::Show) {
            // The show fails: no reward is pending and the volume is back on the next frame.
            ASSERT_TRUE(AdControl::ShowReward(true));
            Frames(2);
            EXPECT_FALSE(AdControl::rewardShowing());
            EXPECT_EQ(engine::AudioMixer::Shared().MasterVolume(), 1.0f);
            EXPECT_EQ(paid, 0);
        }
        EXPECT_TRUE(Logged(c.event)) << c.event;
        ASSERT_TRUE(AdControl::useFallbackAds);
        FramesUntil([] { return AdControl::IsRewardLoaded(true); });
        ASSERT_TRUE(AdControl::IsRewardLoaded(true));
        ASSERT_TRUE(Watch(true));
        EXPECT_TRUE(Logged("RewardAdShowVantor"));
        EXPECT_TRUE(Logged("VantorAdRewardClose"));
        EXPECT_EQ(paid, 1);
        // The fallback keeps serving, and loads its next ad.
        EXPECT_TRUE(AdControl::useFallbackAds);
        FramesUntil([] { return AdControl::IsRewardLoaded(true); });
        EXPECT_TRUE(AdControl::IsRewardLoaded(true));
        paid = 0;
        _loop.reset();
        _scene.reset();
        AdControl::ResetRun();
        AdFallbackManager::ResetRun();
        // The watched count is in the save, so a fresh one lets the next case start from zero.
        platform::SaveStore::Default().DeleteFile();
        DataManager::Reload();
    }
}

// Both networks fail, so no ad is ever ready, even for callers without a daily limit. The exact
// count also shows that reloading stops: 1 failure and 10 reloads make 11 events, and an endless
// retry would go past that within the extra frames.
TEST_F(AdControlTest, FallbackFailuresAreLoggedAndTheButtonsStayOff) {
    struct Case {
        Failure second;
        std::string event;
        long count;
    } cases[] = {
        {Failure::Init, "VantorAdInitFailed=initialisation turned off by a setting", 1},
        // The first failure and ten immediate reloads.
        {Failure::Load, "VantorAdFailedToLoad=loading turned off by a setting", 11},
    };
    for (const Case& c : cases) {
        events.clear();
        Start(Failure::Load, c.second);
        Frames(20);
        EXPECT_EQ(CountOf(c.event), c.count) << c.event;
        EXPECT_FALSE(AdControl::IsRewardLoaded(false));
        EXPECT_FALSE(AdControl::ShowReward(false));
        _loop.reset();
        _scene.reset();
        AdControl::ResetRun();
        AdFallbackManager::ResetRun();
    }
}

// The fallback's load succeeds, so ShowReward accepts and the failure comes later through a
// callback. That path has to undo the showing state and the muting by itself, as the player is not
// there to report a close.
TEST_F(AdControlTest, AFallbackShowFailureEndsTheAdWithoutReward) {
    Start(Failure::Load, Failure::Show);
    FramesUntil([] { return AdControl::IsRewardLoaded(true); });
    ASSERT_TRUE(AdControl::ShowReward(true));
    Frames(3);
    EXPECT_TRUE(Logged("VantorAdShowFailure=showing turned off by a setting"));
    EXPECT_FALSE(AdControl::rewardShowing());
    EXPECT_EQ(engine::AudioMixer::Shared().MasterVolume(), 1.0f);
    EXPECT_EQ(paid, 0);
}

} // namespace
} // namespace game
