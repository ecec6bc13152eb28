#pragma once

#include "platform/sdk/Notifications.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DesktopNotificationsDef {
    /// Put in front of every command run; tests point it at a program that records the commands.
    std::vector<std::string> commandPrefix;
    /// Name of the transient user timer and service that hold the pending reminder.
    std::string unitName = "nerilo-reminder";
    /// The program the timer runs to show the notification.
    std::string notifyProgram = "notify-send";
    /// Where the id of a shown reminder is kept, so that it can be withdrawn; empty keeps none.
    std::filesystem::path shownIdFile;
    /// The most any one command may take before it is ended.
    std::chrono::milliseconds commandTimeout{3000};
};

/// Local notifications of a Linux desktop session. A reminder is a transient systemd user timer that, at
/// its time, runs notify-send, which shows it through the freedesktop notification service; it fires even
/// when the app has been closed. Withdrawing stops the timer and closes a shown reminder over D-Bus.
/// Every command is started without a shell, each argument (the texts included) passed on its own.
/// Where the session has no user systemd or no notify-send, this logs once and then does nothing.
class DesktopNotifications final : public Notifications {
public:
    explicit DesktopNotifications(DesktopNotificationsDef def = {});

    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAllDisplayedNotifications() override;
    void CancelAllScheduledNotifications() override;
    void CancelAllNotifications() override;
    void SendNotification(const LocalNotification& notification, const std::string& channelId) override;

    /// The fire time as systemd's calendar form in UTC: "2027-01-06 09:00:00 UTC".
    [[nodiscard]] static std::string CalendarTime(std::chrono::system_clock::time_point instant);

private:
    /// Whether the session has the facility; probed once, logged once when it has not.
    bool Available();
    bool Run(std::vector<std::string> argv);

    DesktopNotificationsDef _def;
    std::optional<bool> _available;
};

} // namespace platform
