/*
 * Answers every reward request with false, since showing simply defers to the loaded check.
 */
#include "game/services/AdControl.h"

namespace game {

bool AdControl::IsRewardLoaded(bool checkDailyLimit) {
    (void)checkDailyLimit;
    return false;
}

bool AdControl::ShowReward(bool checkDailyLimit) {
    return IsRewardLoaded(checkDailyLimit);
}

} // namespace game
