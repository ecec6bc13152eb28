#pragma once

#include <string_view>

namespace game {

// Analytics events, fire and forget. No analytics service is wired in yet: events go nowhere.
class AnalyticsManager {
public:
    static void Log(std::string_view eventName) { (void)eventName; }
    static void Log(std::string_view eventName, std::string_view paramName, std::string_view paramStr) {
        (void)eventName;
        (void)paramName;
        (void)paramStr;
    }
};

} // namespace game
