/*
 * Declares the second network's manager. The flags of the current show are static, so
 * rewardShowing and ResetRun work without an instance, while the load state and the requests
 * waiting for Update belong to the instance.
 */
#pragma once

#include "game/common/SingletonComponent.h"

#include <atomic>
#include <string>

namespace game {

// The second ad network: it takes over from AdControl for the rest of the run once the primary one fails.
class AdFallbackManager : public SingletonComponent<AdFallbackManager> {
public:
    static constexpr int MAX_LOAD_RETRIES = 10;

    static inline bool _rewardShowing = false;
    static inline std::atomic<bool> rewardEarned{false};
    // True from an accepted ShowReward until OnEndReward; ShowReward refuses a second ad
    // meanwhile.
    static inline bool activatedFlag = false;

    static bool rewardShowing() { return _rewardShowing; }

    void InitFallbackAds();
    [[nodiscard]] bool IsRewardLoaded(bool checkDailyLimit) const;
    bool ShowReward(bool checkDailyLimit);
    void OnEndReward(bool normal);

    // The second network's notifications.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& message);
    void OnAdLoaded();
    void OnAdFailedToLoad(const std::string& message);
    void OnShowFailure(const std::string& message);
    void OnShowStart() {}
    void OnShowClick() {}
    enum class ShowCompletion { Completed, Skipped, Unknown };
    void OnShowComplete(ShowCompletion state);

    void Update() override;

    [[nodiscard]] int loadRetryCount() const { return _loadRetryCount; }
    [[nodiscard]] bool IsReady_rewardedVideo() const { return _isReady; }
    static void ResetRun();

private:
    void Load();

    // Empty until InitFallbackAds fills it from the build settings.
    std::string _gameId;
    bool _isReady = false;
    int _loadRetryCount = 0;
    // The master volume Update is to set: 0 mutes, 1 restores, -1 means no change.
    std::atomic<int> volumeFlag{-1};
    bool showRewardEarnedPopup = false;
};

} // namespace game
