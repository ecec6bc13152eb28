#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform {

/// A channel that notifications are posted on (Android groups and rates them by channel).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    /// 4 is high: shown at once, with sound.
    int importance = 4;
};

/// One local notification to show at a later time.
struct LocalNotification {
    std::string title;
    std::string body;
    /// Name of the small icon resource of the app package.
    std::string smallIcon;
    /// When to show it, on the device clock (engine::DeviceClock).
    std::chrono::system_clock::time_point fireTime;
};

/// The platform's local notifications: what the app schedules to bring the user back after it has been
/// put away, shown by the system even when the app no longer runs. Main thread only.
class Notifications {
public:
    virtual ~Notifications() = default;

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Withdraws the notifications on screen.
    virtual void CancelAllDisplayedNotifications() = 0;
    /// Withdraws the notifications not yet shown.
    virtual void CancelAllScheduledNotifications() = 0;
    /// Withdraws every notification of the app, shown or not.
    virtual void CancelAllNotifications() = 0;
    /// Schedules `notification` on the channel with id `channelId`.
    virtual void SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;

    /// The notifications in force: a RecordedNotifications until the app installs the platform's own, so
    /// tests and headless runs never reach the desktop.
    static Notifications& Current();
    /// Replaces the notifications in force; nullptr restores a fresh recording one.
    static void Set(std::unique_ptr<Notifications> notifications);
};

} // namespace platform
