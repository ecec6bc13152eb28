#pragma once

namespace game {

// The reminder notification. No notification service is wired in yet: asking for permission does
// nothing.
class NotificationsManager {
public:
    static void ShowAuthorization() {}
};

} // namespace game
