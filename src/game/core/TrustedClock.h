#pragma once

#include "game/common/DateTime.h"

namespace game {

// The date every daily rule reads: the device's local clock until the network sync has completed its
// first attempt, then the server's date (when one answered) run on by the real time passed since its
// answer, so moving the device clock changes nothing. The sync (TimeServer) sets it. Main thread only.
class TrustedClock {
public:
    TrustedClock() = delete;

    static DateTime currentDate();
    // True once the first attempt of the process has completed, answered or not.
    static bool succeeded() { return _succeeded; }

    // A server answered with `serverDate` (local time) at `realtime` seconds since start.
    static void SetServerDate(DateTime serverDate, double realtime);
    // An attempt has completed: from now on the date is the server's, when one has answered.
    static void MarkSucceeded() { _succeeded = true; }

private:
    friend class TimeServerTestAccess;

    static inline DateTime ntpDate;
    static inline double rcvAppDate = 0.0;
    static inline bool _succeeded = false;
};

} // namespace game
