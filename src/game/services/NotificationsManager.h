#pragma once

#include "engine/core/Component.h"
#include "game/common/DateTime.h"

#include <string>

namespace game {

// The reminder that brings the user back: one local notification scheduled when the app is put away (a
// feeding reminder a day later, a cleaning reminder six days later with automatic feeding on), and every
// notification withdrawn when the component starts and when the app comes back. Reminder times follow the
// device's own clock, not the trusted clock.
class NotificationsManager : public engine::Component {
public:
    static constexpr const char* ChannelId = "channel0";

    NotificationsManager();
    ~NotificationsManager() override;

    static NotificationsManager* instance() { return _instance; }

    // When a reminder for an app put away at `now` fires: on the day one day later (six with automatic
    // feeding on) at the next of 08:00, 12:00, 18:00 and 20:00 after that time, or 08:00 the day after
    // when that time is 20:00 or later.
    [[nodiscard]] static DateTime TargetTime(DateTime now, bool autoFeed);

    static void RegisterChannel(const std::string& cannelId, const std::string& title,
                                const std::string& description);
    // Withdraws every shown and scheduled notification of the app.
    static void AllClear();
    // Schedules one notification `elapsedTime` seconds from now; `badgeCount` is not shown.
    static void AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                            int elapsedTime, const std::string& cannelId);
    static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                       int elapsedTime, const std::string& cannelId);

    // The app asks for no permission of its own; the feeding bonus still calls these.
    void ShowAuthorization() {}
    engine::Routine RequestAuthorization();

    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void ScheduleReminder();

    static inline NotificationsManager* _instance = nullptr;
};

} // namespace game
