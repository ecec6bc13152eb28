#pragma once

#include <string_view>

namespace game {

// Seam for the analytics events until they arrive: every event is dropped, as when the service is not
// available.
class AnalyticsManager {
public:
    static void Log(std::string_view eventName, std::string_view paramName, std::string_view paramStr) {
        (void)eventName;
        (void)paramName;
        (void)paramStr;
    }
};

} // namespace game
