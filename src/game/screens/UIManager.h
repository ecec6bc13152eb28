#pragma once

namespace game {

// Seam for the main screen controller until it arrives: it reports its start-up as done only when a
// test says so, so nothing synchronises the clock on resume yet.
class UIManager {
public:
    static bool IsInited() { return _isInited; }

private:
    friend class UIManagerTestAccess;
    static inline bool _isInited = false;
};

} // namespace game
