#pragma once

#include "game/common/DateTime.h"

namespace game {

// The date every daily rule reads. Only its static face exists so far: no synchronisation is made yet,
// so `succeeded` stays false and `currentDate` is the device clock's local time.
class TimeServer {
public:
    static DateTime currentDate();
    static bool succeeded() { return _succeeded; }
    // Starts a synchronisation with the time servers; none is made yet.
    static void SyncDate() {}

private:
    friend class TimeServerTestAccess;
    static inline bool _succeeded = false;
};

} // namespace game
