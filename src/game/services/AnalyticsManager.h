#pragma once

#include <string>
#include <string_view>

namespace game {

// Usage events. No analytics service is connected yet: until one reports itself usable every event is
// dropped, and the installation has no analytics id.
class AnalyticsManager {
public:
    static void Log(std::string_view eventName);
    static void Log(std::string_view eventName, std::string_view paramName, std::string_view paramStr);
    // The analytics id of this installation; empty until the service has given one.
    [[nodiscard]] static const std::string& id() { return _id; }

private:
    static inline std::string _id;
};

} // namespace game
