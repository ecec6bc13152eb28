#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game {

// Analytics events, fire and forget. No analytics service is wired in yet: events go nowhere, except
// to the observer that tests install through AnalyticsManagerTestAccess.
class AnalyticsManager {
public:
    static void Log(std::string_view eventName) { Send(eventName, {}, {}); }
    static void Log(std::string_view eventName, std::string_view paramName, std::string_view paramStr) {
        Send(eventName, paramName, paramStr);
    }
    // The analytics id of this installation; empty until a service has given one.
    [[nodiscard]] static const std::string& id() { return _id; }

private:
    friend class AnalyticsManagerTestAccess;
    using Observer =
        std::function<void(std::string_view event, std::string_view name, std::string_view value)>;

    static void Send(std::string_view eventName, std::string_view paramName, std::string_view paramStr) {
        if (_observer) {
            _observer(eventName, paramName, paramStr);
        }
    }

    static inline Observer _observer;
    static inline std::string _id;
};

} // namespace game
