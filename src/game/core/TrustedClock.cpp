/*
 * Carries a server date forward by elapsed real time, or falls back to DateTime::Now.
 */
#include "game/core/TrustedClock.h"

#include "engine/core/Time.h"

namespace game {

DateTime TrustedClock::currentDate() {
    if (!_succeeded || ntpDate == DateTime::MinValue()) {
        return DateTime::Now();
    }
    return ntpDate.AddSeconds(engine::Time::realtimeSinceStartup() - rcvAppDate);
}

// `realtime` must be on the realtimeSinceStartup scale: 12:00:00 set at 50 reads 12:00:30 at 80.
void TrustedClock::SetServerDate(DateTime serverDate, double realtime) {
    ntpDate = serverDate;
    rcvAppDate = realtime;
}

} // namespace game
