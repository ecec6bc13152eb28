#pragma once

#include "platform/sdk/Notifications.h"

#include <vector>

namespace platform {

/// Local notifications that only remember what they were asked: the pending ones and the channels.
/// Used where the app must not reach the desktop (headless runs, tests).
class RecordedNotifications final : public Notifications {
public:
    struct Scheduled {
        LocalNotification notification;
        std::string channelId;
    };

    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    void CancelAllDisplayedNotifications() override { ++cancelCalls; }
    void CancelAllScheduledNotifications() override {
        ++cancelCalls;
        pending.clear();
    }
    void CancelAllNotifications() override {
        ++cancelCalls;
        pending.clear();
    }
    void SendNotification(const LocalNotification& notification, const std::string& channelId) override {
        pending.push_back({notification, channelId});
    }

    std::vector<NotificationChannel> channels;
    std::vector<Scheduled> pending;
    int cancelCalls = 0;
};

} // namespace platform
