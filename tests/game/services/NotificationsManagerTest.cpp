/*
 * The reminder's fire time is checked first as a plain calculation, then the component that uses
 * it. The frame loop's pause switch drives the component: pausing schedules a reminder, resuming
 * withdraws it, and a recording service shows what is pending. Save data, language source, clock
 * and notifications are global, so the fixture installs them before the component exists and lets
 * go of them after it is gone.
 */
#include "game/services/NotificationsManager.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/RecordedNotifications.h"
#include "platform/storage/SaveStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace game {

namespace {

using namespace std::chrono_literals;

TEST(NotificationsManager, TheReminderFiresAtTheNextSlotOfItsDay) {
    struct Case {
        DateTime pausedAt;
        bool autoFeed;
        DateTime fires;
    };
    // The slots are 8, 12, 18 and 20 o'clock, and the one after the time of pausing is taken; a
    // pause exactly on a slot goes to the next, so 8:00 gives 12. The date moves on by one day, or
    // by six with auto feed. From 20:00 on no slot is left and the time becomes 8:00 one day later
    // still: the 5th at 21:00 with auto feed gives 5 + 6 + 1 = the 12th.
    const Case cases[] = {
        {DateTime(2027, 1, 5, 13, 30), false, DateTime(2027, 1, 6, 18)},
        {DateTime(2027, 1, 5, 19, 10), false, DateTime(2027, 1, 6, 20)},
        {DateTime(2027, 1, 5, 20, 0), false, DateTime(2027, 1, 7, 8)},
        {DateTime(2027, 1, 5, 23, 59, 59), false, DateTime(2027, 1, 7, 8)},
        {DateTime(2027, 1, 5, 0, 0), false, DateTime(2027, 1, 6, 8)},
        {DateTime(2027, 1, 5, 7, 59, 59), false, DateTime(2027, 1, 6, 8)},
        {DateTime(2027, 1, 5, 8, 0), false, DateTime(2027, 1, 6, 12)},
        {DateTime(2027, 1, 5, 11, 59), false, DateTime(2027, 1, 6, 12)},
        {DateTime(2027, 1, 5, 17, 59), false, DateTime(2027, 1, 6, 18)},
        {DateTime(2027, 1, 5, 13, 30), true, DateTime(2027, 1, 11, 18)},
        {DateTime(2027, 1, 5, 21, 0), true, DateTime(2027, 1, 12, 8)},
        // Across the end of a month and of a year.
        {DateTime(2027, 2, 27, 22, 0), false, DateTime(2027, 3, 1, 8)},
        {DateTime(2027, 12, 26, 9, 0), true, DateTime(2028, 1, 1, 12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationsManager::TargetTime(c.pausedAt, c.autoFeed), c.fires)
            << c.pausedAt.ToString() << (c.autoFeed ? " auto" : "");
    }
}

// The component in a scene of its own over a fresh save file, with notifications that only record.
class NotificationsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X in place, so it needs a writable string and
        // not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-remind-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        // The store has to point at the new folder before Reload, or the data manager would start
        // from values of another test.
        platform::SaveStore::OpenDefault(_folder);
        DataManager::Reload();
        // The language is looked up at each call, so a test can change it later without installing
        // a new source.
        LanguageHelper::SetLanguageSource([] { return DataManager::language(); });
        // Tuesday 2027-01-05 13:30 local, one hour east of UTC.
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + 12h + 30min, 1h));
        auto notifications = std::make_unique<platform::RecordedNotifications>();
        // Taken before the ownership moves to the service; the pointer is good until TearDown
        // replaces the service.
        _notifications = notifications.get();
        platform::Notifications::Set(std::move(notifications));
        engine::Log::SetEchoToStderr(false);
        _scene = std::make_unique<engine::Scene>();
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
    }
    void TearDown() override {
        // The loop goes before its scene, and the scene with the component before the services
        // that the component uses.
        _loop.reset();
        _scene.reset();
        engine::Log::SetEchoToStderr(true);
        platform::Notifications::Set(nullptr);
        LanguageHelper::SetLanguageSource({});
        platform::SaveStore::Default().DeleteFile();
        engine::DeviceClock::Set(nullptr);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    // Left to the tests, so that one of them can fill the pending list before the component
    // exists.
    NotificationsManager& Create() {
        return _scene->CreateObject("NotificationsManager").AddComponent<NotificationsManager>();
    }

    std::filesystem::path _folder;
    platform::RecordedNotifications* _notifications = nullptr;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

TEST_F(NotificationsManagerTest, CreatingRegistersTheChannelAndClearsEverything) {
    _notifications->pending.push_back(
        {{.title = "left over", .body = "", .smallIcon = "", .fireTime = {}}, ""});
    // No frame runs before the checks, so the channel must be registered and the old reminder
    // cleared while the component is being added.
    NotificationsManager& manager = Create();
    EXPECT_EQ(NotificationsManager::instance(), &manager);
    ASSERT_EQ(_notifications->channels.size(), 1u);
    const platform::NotificationChannel& channel = _notifications->channels[0];
    EXPECT_EQ(channel.id, "channel0");
    EXPECT_EQ(channel.name, "Notification");
    EXPECT_EQ(channel.description, "Nerilo Notification");
    EXPECT_EQ(channel.importance, 4);
    EXPECT_TRUE(_notifications->pending.empty());
}

TEST_F(NotificationsManagerTest, PausingSchedulesOneReminderAndResumingWithdrawsIt) {
    struct Case {
        int autoFeed;
        const char* language;
        const char* title;
        const char* body;
        DateTime fires;
    };
    // AutoFeed 2 brings the date six days on and the text about the glass; 1 brings the next day
    // and the hungry fish. A null body is not compared.
    const Case cases[] = {
        {1, "en", "Your fish are hungry.", "Let's feed the fish.", DateTime(2027, 1, 6, 18)},
        {2, "en", "Your fish tank glass is dirty.", "Let's clean it up.", DateTime(2027, 1, 11, 18)},
        {1, "fr", "Vos poissons ont faim.", nullptr, DateTime(2027, 1, 6, 18)},
    };
    // One component serves all cases, so the feed setting and the language must be read at each
    // pause and not once at creation.
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DataManager::set_AutoFeed(c.autoFeed);
        DataManager::set_language(c.language);
        // The manual clock is not moved, so each pause happens at 13:30 local time and the next
        // slot is 18:00.
        _loop->SetPaused(true);
        ASSERT_EQ(_notifications->pending.size(), 1u);
        // These names refer into the pending list, which the resume below empties; they must not
        // be used after it.
        const auto& [notification, channelId] = _notifications->pending[0];
        EXPECT_EQ(channelId, "channel0");
        EXPECT_EQ(notification.title, c.title);
        if (c.body != nullptr) {
            EXPECT_EQ(notification.body, c.body);
        }
        EXPECT_EQ(notification.smallIcon, "small_icon");
        // Fire times are on the device clock: local 18:00 is 17:00 UTC.
        const auto fires =
            std::chrono::sys_days{std::chrono::year{c.fires.Year()} / static_cast<unsigned>(c.fires.Month()) /
                                  static_cast<unsigned>(c.fires.Day())} +
            std::chrono::hours(c.fires.Hour()) - 1h;
        EXPECT_EQ(notification.fireTime, fires);
        _loop->SetPaused(false);
        // The next case relies on this too: a reminder left behind would make its count two.
        EXPECT_TRUE(_notifications->pending.empty());
    }
}

} // namespace
} // namespace game
