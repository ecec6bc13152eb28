#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/sdk/RemoteSettings.h"

namespace game {

// Fetches the remote settings once per run and applies the daily limit of rewarded videos.
class RemoteConfigManager : public engine::Component {
public:
    static constexpr int DEFAULT_REWARD_MAX = 10;

    static RemoteConfigManager* instance() { return _instance.get(); }

    // Called by the main screen's start-up; fetches at once here (one second later on Android).
    static void Init();
    static void ApplyRemoteSettings(const platform::RemoteSettingsResponse& response);

    void Awake() override;
    void OnDestroy() override;

private:
    void Fetch();

    static inline engine::Handle<RemoteConfigManager> _instance;
};

} // namespace game
