#pragma once

#include "game/core/DataManager.h"

namespace game {

// Seam for the rewarded-ad controller until it arrives: there is none in the scene, so no ad is ever
// loaded or showing and the shop's reward button says an ad is being prepared.
class AdControl {
public:
    static AdControl* instance() { return nullptr; }
    void Init() {}

    // Whether an ad can be shown now; with checkDailyLimit also whether today's limit allows one.
    [[nodiscard]] static bool IsRewardLoaded(bool checkDailyLimit) {
        (void)checkDailyLimit;
        return false;
    }
    // Starts an ad; false when none was started.
    static bool ShowReward(bool checkDailyLimit) { return IsRewardLoaded(checkDailyLimit); }
    [[nodiscard]] static bool rewardShowing() { return false; }
};

} // namespace game
