#pragma once

#include "platform/sdk/Analytics.h"
#include "platform/sdk/Consent.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/sdk/Review.h"
#include "platform/sdk/RewardedAds.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace platform {

/// The platform services in force. Any may be missing (tests, a platform without it); the game's
/// managers then behave as the service being unavailable. Main thread only.
struct Services {
    std::unique_ptr<RewardedAdNetwork> primaryAds;
    std::unique_ptr<RewardedAdNetwork> secondAds;
    std::unique_ptr<AnalyticsSdk> analytics;
    std::unique_ptr<ConsentSdk> consent;
    std::unique_ptr<ReviewApi> review;
    std::unique_ptr<RemoteSettingsService> remoteSettings;

    // Inline, so that a library that only reports events needs no link to the desktop services.
    static Services& Current() {
        static Services services;
        return services;
    }
    /// Replaces the services in force. The old ones end after the new ones are in place, so that nothing
    /// meanwhile finds none: their workers stop, and analytics sends its last batch when allowed.
    static void Set(Services services) { Services old = std::exchange(Current(), std::move(services)); }
};

/// The desktop's own services on `dataFolder` with the build settings in force. `builtInAds` makes the
/// creatives of the second network (pictures built into the app, drawn by the content layer).
[[nodiscard]] Services DesktopServices(const std::filesystem::path& dataFolder,
                                       std::function<AdCreative()> builtInAds);

} // namespace platform
