#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <atomic>
#include <functional>
#include <string>

namespace game {

// The rewarded videos' only entry point: drives the primary ad network and, from its first failure to
// load or to show, forwards everything to AdFallbackManager for the rest of the run. While an ad plays
// the master volume is 0; a reward earned is paid on the frame after the ad ends.
class AdControl : public engine::Component {
public:
    static AdControl* instance() { return _instance.get(); }

    static inline bool useFallbackAds = false;
    static inline std::string rewardUnitId;
    static inline std::atomic<bool> rewardEarned{false};

    // What the scene supplies: recompute the safe-area margins, and pay and announce a reward.
    static inline std::function<void()> updateHeaderPosition;
    static inline std::function<void()> payReward;

    // Starts both networks once (after the trusted clock's first sync).
    void Init();
    [[nodiscard]] bool inited() const { return _inited; }

    [[nodiscard]] static bool IsRewardLoaded(bool checkDailyLimit);
    static bool ShowReward(bool checkDailyLimit);
    [[nodiscard]] static bool rewardShowing();

    void RequestReward();
    void DestroyReward();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& error);
    void HandleRewardedAdClosed();
    void OnEndReward(bool normal);
    [[nodiscard]] bool IsNull() const;
    [[nodiscard]] bool IsLoaded() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Forgets the run's switches (tests, a new scene).
    static void ResetRun();

private:
    static inline engine::Handle<AdControl> _instance;
    static inline bool _rewardShowing = false;
    bool _inited = false;
    bool _adHeld = false;
    std::atomic<int> volumeFlag{-1};
    bool showRewardEarnedPopup = false;
};

// Counts a paid view against the daily limit and logs when it reaches it; shared by both controllers.
void CountRewardedView();
// The day of use of today, from 1: whole days from the date of the first start, plus one.
[[nodiscard]] int DayOfUse();

} // namespace game
