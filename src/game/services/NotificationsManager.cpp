/*
 * Turns the app's pause and resume into one pending reminder. Pausing picks a target time,
 * converts it to a delay in seconds and hands that through AddSchedule to the platform layer;
 * resuming withdraws everything again. Awake registers the channel first, because the reminder
 * later names it by the same id.
 */
#include "game/services/NotificationsManager.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/Notifications.h"

#include <chrono>

namespace game {
namespace {

constexpr const char* TAG = "NotificationsManager";
constexpr const char* SMALL_ICON = "small_icon";
constexpr int AUTO_FEED_ON = 2;

} // namespace

NotificationsManager::NotificationsManager() {
    _instance = this;
}

// The check keeps an older instance, destroyed late, from clearing the pointer of a newer one that
// has replaced it.
NotificationsManager::~NotificationsManager() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void NotificationsManager::Awake() {
    RegisterChannel(ChannelId, "Notification", "Nerilo Notification");
    AllClear();
}

void NotificationsManager::OnApplicationPause(bool paused) {
    if (paused) {
        ScheduleReminder();
    } else {
        AllClear();
    }
}

// Only the whole hour is compared, so exactly 08:00 already moves on to 12:00. Put away on Monday
// at 21:30 without automatic feeding, the base is Tuesday 21:30, past the last slot, and the
// result is Wednesday 08:00.
DateTime NotificationsManager::TargetTime(DateTime now, bool autoFeed) {
    const DateTime base = now.AddDays(autoFeed ? 6 : 1);
    const DateTime day = base.Date();
    const int hour = base.Hour();
    if (hour < 8) {
        return day.AddHours(8);
    }
    if (hour < 12) {
        return day.AddHours(12);
    }
    if (hour < 18) {
        return day.AddHours(18);
    }
    if (hour < 20) {
        return day.AddHours(20);
    }
    return day.AddDays(1).AddHours(8);
}

void NotificationsManager::ScheduleReminder() {
    const bool autoFeed = DataManager::AutoFeed() == AUTO_FEED_ON;
    const DateTime now = DateTime::Now();
    const DateTime target = TargetTime(now, autoFeed);
    engine::Log::Info(TAG, engine::Concat("targetTime ", target));
    // The fraction of a second is cut off. The longest delay is six and a half days, 561600
    // seconds, which fits an int easily.
    const int seconds = static_cast<int>((target - now).TotalSeconds());
    const std::string& title =
        LanguageHelper::GetText(autoFeed ? TextType::NotificationCleaning1 : TextType::NotificationFeeding1);
    const std::string& body =
        LanguageHelper::GetText(autoFeed ? TextType::NotificationCleaning2 : TextType::NotificationFeeding2);
    AddSchedule(title, body, 1, seconds, ChannelId);
}

void NotificationsManager::RegisterChannel(const std::string& cannelId, const std::string& title,
                                           const std::string& description) {
    platform::Notifications::Current().RegisterChannel(
        {.id = cannelId, .name = title, .description = description, .importance = 4});
}

void NotificationsManager::AllClear() {
    platform::Notifications& notifications = platform::Notifications::Current();
    notifications.CancelAllDisplayedNotifications();
    notifications.CancelAllScheduledNotifications();
    notifications.CancelAllNotifications();
}

void NotificationsManager::AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                                       int elapsedTime, const std::string& cannelId) {
    SetAndroidNotification(title, message, badgeCount, elapsedTime, cannelId);
}

void NotificationsManager::SetAndroidNotification(const std::string& title, const std::string& message,
                                                  int badgeCount, int elapsedTime,
                                                  const std::string& cannelId) {
    (void)badgeCount;
    // The delay becomes an absolute time again here, counted from the device clock at this moment.
    platform::Notifications::Current().SendNotification(
        {.title = title,
         .body = message,
         .smallIcon = SMALL_ICON,
         .fireTime = engine::DeviceClock::Current().Now() + std::chrono::seconds(elapsedTime)},
        cannelId);
}

// Finishes after one frame without asking the user anything, so a caller can wait on it.
engine::Routine NotificationsManager::RequestAuthorization() {
    co_await engine::NextFrame();
}

} // namespace game
