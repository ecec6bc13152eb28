#pragma once

#include <vector>

namespace game {

// The moss patches on the glass. Not built yet: the glass is always clean.
class MossCollider {
public:
    static constexpr int SLOT_NUM = 24;
    static inline int mossCount = 0;

    static void ClearAll() { mossCount = 0; }
    static std::vector<bool> GetBoolList() { return std::vector<bool>(SLOT_NUM, false); }
};

} // namespace game
