/*
 * Loads, shows and pays for rewarded ads. Init starts the networks and requests an ad; a
 * successful load sets _adHeld, ShowReward uses that ad up, and closing it requests the next one.
 * The ad callbacks mostly leave flags, which Update picks up on a later frame to set the volume
 * and pay the reward. Once useFallbackAds is set, the static queries and ShowReward go to
 * AdFallbackManager, and only ResetRun clears it.
 */
#include "game/services/AdControl.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/services/AdFallbackManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/sdk/MainThreadCalls.h"
#include "platform/sdk/Services.h"
#include "platform/settings/BuildSettings.h"

#include <algorithm>

namespace game {
namespace {

constexpr const char* TAG = "AdControl";

platform::RewardedAdNetwork* Primary() {
    return platform::Services::Current().primaryAds.get();
}

void SwitchToFallback() {
    AdControl::useFallbackAds = true;
    // Init may have made this call already, so InitFallbackAds has to tolerate being repeated.
    if (AdFallbackManager* fallback = AdFallbackManager::instance()) {
        fallback->InitFallbackAds();
    }
}

} // namespace

void CountRewardedView() {
    DataManager::set_reward_watch_count(DataManager::reward_watch_count() + 1);
    // Testing for equality logs the limit once, as it is reached; views counted beyond it log
    // nothing.
    if (DataManager::reward_watch_count() == DataManager::RewardMaxCount) {
        AnalyticsManager::Log("DailyLimitReached", "day", std::to_string(DayOfUse()));
    }
}

int DayOfUse() {
    // Three days after the start date gives 3 + 1 = 4. A clock earlier than the start date is held
    // at day 1.
    const double days = (TrustedClock::currentDate().Date() - DataManager::start_time().Date()).TotalDays();
    return std::max(1, static_cast<int>(days) + 1);
}

void AdControl::Awake() {
    _instance = this;
    rewardUnitId = platform::BuildSettings::Current().rewardUnitId;
}

void AdControl::OnDestroy() {
    // If a newer component has already taken over as the instance, destroying the old one must not
    // clear it.
    if (_instance.get() == this) {
        _instance = nullptr;
    }
}

void AdControl::ResetRun() {
    useFallbackAds = false;
    _rewardShowing = false;
    rewardEarned = false;
}

void AdControl::Init() {
    if (_inited) {
        return;
    }
    // Set before Initialize, because RequestReward refuses to work until it is true and the
    // callback may need it at once.
    _inited = true;
    if (updateHeaderPosition) {
        updateHeaderPosition();
    }
    if (AdFallbackManager* fallback = AdFallbackManager::instance()) {
        fallback->InitFallbackAds();
    }
    platform::RewardedAdNetwork* primary = Primary();
    if (primary == nullptr) {
        engine::Log::Warning(TAG, "no primary ad network");
        return;
    }
    engine::Handle<AdControl> self = this;
    // The handle lets the callback notice that the component has gone. An ad is requested even
    // after an error; it is a failed load that switches to the fallback.
    primary->Initialize([self](std::optional<std::string> error) {
        engine::Log::Info(TAG, engine::Concat("adapter ", Primary() ? Primary()->AdapterName() : "none", ": ",
                                              error ? *error : "ready"));
        if (self) {
            self->RequestReward();
        }
    });
}

void AdControl::RequestReward() {
    if (!_inited) {
        return;
    }
    DestroyReward();
    platform::RewardedAdNetwork* primary = Primary();
    if (primary == nullptr) {
        return;
    }
    engine::Handle<AdControl> self = this;
    primary->Load([self](platform::RewardedAdNetwork::LoadResult result) {
        if (result.error) {
            // The switch is static state, so it happens even if the component has been destroyed
            // meanwhile.
            SwitchToFallback();
            AnalyticsManager::Log("RewardedAdFailedToLoad", "message", *result.error);
            return;
        }
        if (self) {
            self->_adHeld = true;
        }
    });
}

void AdControl::DestroyReward() {
    if (_adHeld) {
        if (platform::RewardedAdNetwork* primary = Primary()) {
            primary->Destroy();
        }
        _adHeld = false;
    }
}

bool AdControl::IsNull() const {
    return !_adHeld;
}

bool AdControl::IsLoaded() const {
    // Holding a loaded ad isn't enough: the network must also still be willing to show it.
    return _adHeld && Primary() != nullptr && Primary()->CanShow();
}

bool AdControl::IsRewardLoaded(bool checkDailyLimit) {
    if (useFallbackAds) {
        AdFallbackManager* fallback = AdFallbackManager::instance();
        return fallback != nullptr && fallback->IsRewardLoaded(checkDailyLimit);
    }
    AdControl* control = instance();
    // Passing false for checkDailyLimit skips only the count; an ad must still be ready.
    return (DataManager::reward_watch_count() < DataManager::RewardMaxCount || !checkDailyLimit) &&
           control != nullptr && control->IsLoaded();
}

bool AdControl::rewardShowing() {
    return useFallbackAds ? AdFallbackManager::rewardShowing() : _rewardShowing;
}

bool AdControl::ShowReward(bool checkDailyLimit) {
    if (useFallbackAds) {
        AdFallbackManager* fallback = AdFallbackManager::instance();
        return fallback != nullptr && fallback->ShowReward(checkDailyLimit);
    }
    // A true IsRewardLoaded also proves that the instance and the primary network exist, so both
    // are used below without checks.
    if (!IsRewardLoaded(checkDailyLimit) || _rewardShowing) {
        return false;
    }
    _rewardShowing = true;
    // Cleared for each showing, so a reward from an earlier ad can't be paid again.
    rewardEarned = false;
    AdControl* control = instance();
    // The ad is spent once shown: IsLoaded turns false, and the next RequestReward loads without
    // calling Destroy first.
    control->_adHeld = false;
    engine::Handle<AdControl> self = control;
    Primary()->Show({
        .opened =
            [self] {
                if (self) {
                    self->HandleRewardedAdOpening();
                }
            },
        .rewarded = [] { rewardEarned = true; },
        .closed =
            [self] {
                if (self) {
                    self->HandleRewardedAdClosed();
                }
            },
        .failed =
            [self](const std::string& error) {
                if (self) {
                    self->HandleRewardedAdFailedToShow(error);
                }
            },
    });
    // True means that the showing was started, not that the ad opened or earned anything.
    return true;
}

void AdControl::HandleRewardedAdOpening() {
    volumeFlag = 0;
    const std::string adapter = Primary() != nullptr ? Primary()->AdapterName() : "";
    // The log call is handed to the main thread and runs later, so the adapter name is copied into
    // it.
    platform::PostToMainThread([adapter] { AnalyticsManager::Log("RewardAdOpening", "message", adapter); });
}

void AdControl::HandleRewardedAdFailedToShow(const std::string& error) {
    OnEndReward(false);
    AnalyticsManager::Log("RewardedAdFailedToShow", "message", error);
    SwitchToFallback();
}

void AdControl::HandleRewardedAdClosed() {
    OnEndReward(true);
    RequestReward();
}

void AdControl::OnEndReward(bool normal) {
    _rewardShowing = false;
    volumeFlag = 1;
    // The rewarded callback must have run by now. An ad closed early, or one that failed to show,
    // pays nothing.
    if (normal && rewardEarned) {
        showRewardEarnedPopup = true;
    }
}

void AdControl::Update() {
    // The exchange takes the request and resets it to -1, so each one is applied once. If an ad
    // opens and ends between two frames, only the final 1 is seen.
    if (const int volume = volumeFlag.exchange(-1); volume != -1) {
        engine::AudioMixer::Shared().SetMasterVolume(static_cast<float>(volume));
    }
    if (showRewardEarnedPopup) {
        // Lowered before paying, so one earned reward is paid and counted once. The view counts
        // even when no payReward is set.
        showRewardEarnedPopup = false;
        if (payReward) {
            payReward();
        }
        CountRewardedView();
    }
}

} // namespace game
