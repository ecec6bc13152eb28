#pragma once

namespace game {

// The rewarded-video controller as the screens see it. No advertising service is connected yet, so no
// ad is ever loaded or showing: the shop's reward button says an ad is being prepared.
class AdControl {
public:
    // Whether an ad can be shown now; with checkDailyLimit also whether today's limit allows one.
    [[nodiscard]] static bool IsRewardLoaded(bool checkDailyLimit);
    // Starts an ad; false when none was started.
    static bool ShowReward(bool checkDailyLimit);
    [[nodiscard]] static bool rewardShowing() { return _rewardShowing; }

private:
    static inline bool _rewardShowing = false;
};

} // namespace game
