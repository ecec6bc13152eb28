/*
 * Discards every event: both overloads only mark their arguments as used and return.
 */
#include "game/services/AnalyticsManager.h"

namespace game {

void AnalyticsManager::Log(std::string_view eventName) {
    (void)eventName;
}

void AnalyticsManager::Log(std::string_view eventName, std::string_view paramName,
                           std::string_view paramStr) {
    (void)eventName;
    (void)paramName;
    (void)paramStr;
}

} // namespace game
