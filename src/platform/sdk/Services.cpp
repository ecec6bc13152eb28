/*
 * Builds the full set of desktop services from the build settings in force and one data folder. It
 * only constructs them: they come into force when the caller passes the result to Services::Set.
 */
#include "platform/sdk/Services.h"

#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/sdk/DesktopConsent.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/HttpRemoteSettings.h"
#include "platform/sdk/JsonLinesAnalytics.h"
#include "platform/settings/BuildSettings.h"

namespace platform {

Services DesktopServices(const std::filesystem::path& dataFolder, std::function<AdCreative()> builtInAds) {
    const BuildSettings& settings = BuildSettings::Current();
    Services services;
    // The job holds its own copies of the address and cache path, so it does not depend on the
    // settings object or on `dataFolder` outliving this call.
    services.primaryAds = std::make_unique<DesktopAdNetwork>(
        "HouseAdAdapter",
        [url = settings.adServerUrl, cache = dataFolder / "ads"](const std::atomic<bool>& stopping) {
            return house_ads::Fetch(url, cache, stopping);
        },
        DesktopAdNetwork::ParseFailure(settings.primaryAdFailure));
    services.secondAds = std::make_unique<DesktopAdNetwork>(
        "BuiltInAdAdapter",
        [builtInAds =
             std::move(builtInAds)](const std::atomic<bool>&) -> std::variant<AdCreative, std::string> {
            // Calling an empty std::function would throw, so a missing maker is answered with the
            // variant's string, the failure message, in place of a creative.
            if (!builtInAds) {
                return std::string("no ads are built into the app");
            }
            return builtInAds();
        },
        DesktopAdNetwork::ParseFailure(settings.secondAdFailure));
    services.analytics = std::make_unique<JsonLinesAnalytics>(dataFolder, settings.analyticsUrl);
    services.consent =
        std::make_unique<DesktopConsent>(dataFolder, settings.consentRequired, settings.remoteSettingsUrl);
    services.review = std::make_unique<DesktopReview>(settings.StorePage(settings.appPackageId));
    services.remoteSettings = std::make_unique<HttpRemoteSettings>(settings.remoteSettingsUrl, dataFolder);
    return services;
}

} // namespace platform
