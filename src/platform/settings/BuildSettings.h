#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A value that must never reach a log, a screen or a file in the clear. It has no text conversion on
/// purpose: logging one does not compile.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : _value(std::move(value)) {}
    /// The value itself, for the one call that sends it where it belongs.
    [[nodiscard]] const std::string& Reveal() const { return _value; }
    [[nodiscard]] bool empty() const { return _value.empty(); }

private:
    std::string _value;
};

/// The settings a build ships with: where the servers are, the ids of the ad services, the support
/// address and the links the options screen opens. Every field has a compiled-in default; a JSON settings
/// file (--settings FILE) replaces any of them key by key, with the same names as the fields.
struct BuildSettings {
    std::string appVersion = NERILO_VERSION;

    /// Backup server: base address, the transfer-code script and the file script under it, and the API
    /// key of its file store (12 lowercase hexadecimal characters; it has no default in the code).
    std::string backupServerUrl = "https://127.0.0.1:8443/";
    std::string transferCodeScript = "uniqueId.php";
    std::string serverFileScript = "serverFile.php";
    Secret backupApiKey;
    /// PEM file of the certificate authorities to trust for the backup server (a self-hosted server with
    /// its own authority); empty trusts the system's.
    std::string backupCaFile;
    /// The project's server for the other services; each may live elsewhere and empty turns it off.
    /// Remote settings (daily limit of rewarded videos, whether consent is asked) come from here;
    std::string remoteSettingsUrl;
    /// the house ads (a manifest and its pictures) that the primary rewarded-ad network plays;
    std::string adServerUrl;
    /// and analytics batches go here, only once the user has consented. Requests to all three carry
    /// backupApiKey, the one key of the project's server.
    std::string analyticsUrl;

    /// Network time: two NTP hosts asked in turn (UDP 123) and one daytime host (TCP 13).
    std::vector<std::string> ntpServers = {"0.pool.ntp.org", "1.pool.ntp.org"};
    std::string daytimeServer = "time.nist.gov";

    /// Rewarded videos: the primary service's ad unit id, the second service's game and placement ids.
    std::string rewardUnitId = "nerilo-rewarded-primary";
    std::string secondAdGameId = "nerilo-rewarded-game";
    std::string secondAdPlacementId = "rewardedVideo";
    /// The remote settings service's environment (used by the phone's service).
    std::string remoteEnvironmentId = "00000000-0000-0000-0000-000000000000";
    /// Drives the rewarded-ad failure paths by hand: "" works normally; the primary network fails to
    /// "load" or to "show", the second one to "init", "load" or "show".
    std::string primaryAdFailure;
    std::string secondAdFailure;

    /// The consent form is asked for even when the remote settings do not say it is required.
    bool consentRequired = false;
    /// This app's own package id: its store page is where the review prompt leads.
    std::string appPackageId = "example.nerilo";

    std::string supportMail = "support@nerilo.example";
    /// The store page that lists the maker's apps, and the translation project's invitation page.
    std::string makerAppsUrl = "https://nerilo.example/apps";
    std::string translationUrl = "https://nerilo.example/translate";
    /// FAQ page by language code ("en", "ja", "ko", "fr", "zh-Hant"); "en" serves every other language.
    std::map<std::string, std::string> faqPages = {
        {"en", "https://nerilo.example/faq"},
        {"ja", "https://nerilo.example/faq?hl=ja"},
        {"ko", "https://nerilo.example/faq?hl=ko"},
        {"fr", "https://nerilo.example/faq?hl=fr"},
        {"zh-Hant", "https://nerilo.example/faq?hl=zh-TW"},
    };
    /// Store link of an app's details page is storeLinkBase + "details?id=" + package id.
    std::string storeLinkBase = "https://play.google.com/store/apps/";
    std::string zorvikPackageId = "example.zorvik";
    std::string kelmarPackageId = "example.kelmar";
    /// The store's details page of the app with `packageId`.
    [[nodiscard]] std::string StorePage(const std::string& packageId) const {
        return storeLinkBase + "details?id=" + packageId;
    }

    /// Replaces the fields named in a JSON object. Unknown keys are reported as warnings and ignored.
    /// On a malformed file or a value of the wrong type returns an error text naming the file and key,
    /// and leaves the settings as they were.
    [[nodiscard]] static std::optional<std::string> LoadFile(const std::string& path, BuildSettings& into);
    /// The same from JSON text; `origin` names the text in messages.
    [[nodiscard]] static std::optional<std::string> LoadText(const std::string& text,
                                                             const std::string& origin, BuildSettings& into);

    /// The settings in force; the defaults until the app installs the loaded ones.
    static const BuildSettings& Current();
    static void SetCurrent(BuildSettings settings);
};

} // namespace platform
