#pragma once

#include <string_view>

namespace game {

// Analytics events, fire and forget. No analytics service is wired in yet: events go nowhere.
class AnalyticsManager {
public:
    static void Log(std::string_view eventName) { (void)eventName; }
};

} // namespace game
