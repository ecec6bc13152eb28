/*
 * Runs a second rewarded ad network from initialisation to payout. A finished initialisation
 * starts a load, a finished load makes an ad ready, and ShowReward spends it; a reported close
 * then starts the next load. The network's callbacks test their handle to the manager before they
 * use it. They leave the master volume and the payout as flags, which Update carries out on its
 * next call.
 */
#include "game/services/AdFallbackManager.h"

#include "engine/audio/AudioMixer.h"
#include "game/core/DataManager.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "platform/sdk/Services.h"
#include "platform/settings/BuildSettings.h"

namespace game {
namespace {

platform::RewardedAdNetwork* Second() {
    return platform::Services::Current().secondAds.get();
}

} // namespace

void AdFallbackManager::ResetRun() {
    _rewardShowing = false;
    rewardEarned = false;
    activatedFlag = false;
}

void AdFallbackManager::InitFallbackAds() {
    platform::RewardedAdNetwork* second = Second();
    // A filled _gameId marks that initialisation has already been started, so a second call does
    // nothing while the first is still running or after it has failed.
    if (second == nullptr || second->IsInitialized() || !second->IsSupported() || !_gameId.empty()) {
        return;
    }
    _gameId = platform::BuildSettings::Current().secondAdGameId;
    engine::Handle<AdFallbackManager> self = this;
    second->Initialize([self](std::optional<std::string> error) {
        if (!self) {
            return;
        }
        if (error) {
            self->OnInitializationFailed(*error);
        } else {
            self->OnInitializationComplete();
        }
    });
}

void AdFallbackManager::OnInitializationComplete() {
    Load();
}

void AdFallbackManager::OnInitializationFailed(const std::string& message) {
    AnalyticsManager::Log("VantorAdInitFailed", "message", message);
}

void AdFallbackManager::Load() {
    platform::RewardedAdNetwork* second = Second();
    if (second == nullptr) {
        return;
    }
    engine::Handle<AdFallbackManager> self = this;
    second->Load([self](platform::RewardedAdNetwork::LoadResult result) {
        if (!self) {
            return;
        }
        if (result.error) {
            self->OnAdFailedToLoad(*result.error);
        } else {
            self->OnAdLoaded();
        }
    });
}

void AdFallbackManager::OnAdLoaded() {
    _isReady = true;
}

void AdFallbackManager::OnAdFailedToLoad(const std::string& message) {
    AnalyticsManager::Log("VantorAdFailedToLoad", "message", message);
    // Counts 0 to 9 load again and 10 stops, which makes MAX_LOAD_RETRIES retries.
    if (_loadRetryCount <= MAX_LOAD_RETRIES - 1) {
        ++_loadRetryCount;
        Load();
    }
}

bool AdFallbackManager::IsRewardLoaded(bool checkDailyLimit) const {
    // With a maximum of 5, a count of 4 still answers with _isReady and a count of 5 answers
    // false. Passing checkDailyLimit as false skips the count.
    if (DataManager::reward_watch_count() < DataManager::RewardMaxCount || !checkDailyLimit) {
        return _isReady;
    }
    return false;
}

bool AdFallbackManager::ShowReward(bool checkDailyLimit) {
    platform::RewardedAdNetwork* second = Second();
    if (activatedFlag || second == nullptr || !second->IsInitialized() || !second->IsSupported() ||
        !IsRewardLoaded(checkDailyLimit)) {
        return false;
    }
    // The state is set before Show, because OnEndReward ignores an end that arrives while
    // _rewardShowing is false. A failure reported from inside Show would otherwise leave the sound
    // muted and activatedFlag set.
    activatedFlag = true;
    volumeFlag = 0;
    _rewardShowing = true;
    rewardEarned = false;
    // A loaded ad serves one show; OnAdLoaded sets this again once the next load succeeds.
    _isReady = false;
    engine::Handle<AdFallbackManager> self = this;
    // Watched to the end reports Completed; closed early, Skipped.
    auto completed = std::make_shared<bool>(false);
    second->Show({
        .opened =
            [self] {
                if (self) {
                    self->OnShowStart();
                }
            },
        .rewarded = [completed] { *completed = true; },
        .closed =
            [self, completed] {
                if (self) {
                    self->OnShowComplete(*completed ? ShowCompletion::Completed : ShowCompletion::Skipped);
                }
            },
        .failed =
            [self](const std::string& message) {
                if (self) {
                    self->OnShowFailure(message);
                }
            },
    });
    AnalyticsManager::Log("RewardAdShowVantor");
    return true;
}

void AdFallbackManager::OnShowFailure(const std::string& message) {
    AnalyticsManager::Log("VantorAdShowFailure", "message", message);
    if (_rewardShowing) {
        OnEndReward(false);
    }
}

void AdFallbackManager::OnShowComplete(ShowCompletion state) {
    if (state == ShowCompletion::Unknown) {
        // Nothing else would end this ad: it ends as skipped, without reward, so that the reward
        // buttons and the main screen do not stay blocked.
        OnEndReward(false);
        Load();
        return;
    }
    AnalyticsManager::Log("VantorAdRewardClose");
    // For a skipped ad rewardEarned keeps the false that ShowReward gave it, so the normal end
    // below pays nothing.
    if (state == ShowCompletion::Completed) {
        rewardEarned = true;
    }
    OnEndReward(true);
    Load();
}

void AdFallbackManager::OnEndReward(bool normal) {
    // Only the first end of a show counts: a later close or failure for the same ad finds the flag
    // cleared and cannot ask for a second payout.
    if (!_rewardShowing) {
        return;
    }
    _rewardShowing = false;
    activatedFlag = false;
    volumeFlag = 1;
    if (normal && rewardEarned) {
        showRewardEarnedPopup = true;
    }
}

void AdFallbackManager::Update() {
    // Taking the value and leaving -1 applies each request once. If an ad starts and ends between
    // two updates, 1 has replaced 0 and the volume goes straight to full.
    if (const int volume = volumeFlag.exchange(-1); volume != -1) {
        engine::AudioMixer::Shared().SetMasterVolume(static_cast<float>(volume));
    }
    if (showRewardEarnedPopup) {
        // Cleared before the payout, so one earned reward is paid and counted by one update.
        showRewardEarnedPopup = false;
        if (AdControl::payReward) {
            AdControl::payReward();
        }
        CountRewardedView();
    }
}

} // namespace game
