/*
 * Fetches the remote settings and takes the maximum number of rewarded ads from them. Init finds
 * the live manager and starts Fetch, whose response goes to ApplyRemoteSettings.
 */
#include "game/services/RemoteConfigManager.h"

#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "platform/sdk/Services.h"
#include "platform/settings/BuildSettings.h"

namespace game {

void RemoteConfigManager::Awake() {
    _instance = this;
}

void RemoteConfigManager::OnDestroy() {
    // A manager that has since taken the slot stays registered.
    if (_instance.get() == this) {
        _instance = nullptr;
    }
}

void RemoteConfigManager::Init() {
    RemoteConfigManager* manager = instance();
    if (manager == nullptr) {
        return;
    }
#ifdef __ANDROID__
    // On Android the fetch starts one second after Init; elsewhere it starts at once.
    manager->Invoke("Fetch", 1.0f, [manager] { manager->Fetch(); });
#else
    manager->Fetch();
#endif
}

void RemoteConfigManager::Fetch() {
    platform::RemoteSettingsService* service = platform::Services::Current().remoteSettings.get();
    if (service == nullptr) {
        return;
    }
    service->SetCustomUserId("default-user-id");
#ifdef __ANDROID__
    service->SetEnvironmentId(platform::BuildSettings::Current().remoteEnvironmentId);
#endif
    service->Fetch({}, {}, &ApplyRemoteSettings);
}

void RemoteConfigManager::ApplyRemoteSettings(const platform::RemoteSettingsResponse& response) {
    // Only values of remote origin are applied. After a failed fetch RewardMaxCount keeps the
    // value it had.
    if (response.origin != platform::ConfigOrigin::Remote) {
        if (!response.error.empty()) {
            engine::Log::Info("RemoteConfig", engine::Concat("no remote settings: ", response.error));
        }
        return;
    }
    // AdFallbackManager::IsRewardLoaded compares the watch count with this value, so a new maximum
    // takes effect at its next call.
    DataManager::RewardMaxCount = response.GetInt("RewardMax", DEFAULT_REWARD_MAX);
    engine::Log::Info("RemoteConfig", engine::Concat("RewardMax = ", DataManager::RewardMaxCount));
}

} // namespace game
