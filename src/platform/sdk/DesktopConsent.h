#pragma once

#include "platform/sdk/BackgroundQueue.h"
#include "platform/sdk/Consent.h"

#include <filesystem>
#include <string_view>

namespace platform {

/// Consent on the desktop: whether it is required comes from the setting consentRequired or the remote
/// setting "consentRequired"; the form is the app's own (ConsentPresenter); the answer is kept in the
/// data folder, so the next start knows it.
class DesktopConsent final : public ConsentSdk {
public:
    static constexpr std::string_view STATE_FILE = "consent.json";

    /// `remoteSettingsUrl` may be empty (only the setting decides).
    DesktopConsent(std::filesystem::path folder, bool requiredBySetting, std::string remoteSettingsUrl);

    [[nodiscard]] ConsentStatus status() const override { return _status; }
    void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                           std::function<void(ConsentError)> done) override;
    void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> dismissed) override;
    void LoadConsentForm(std::function<void(ConsentError)> loaded) override;
    void ShowConsentForm(std::function<void(ConsentError)> dismissed) override;
    void Reset() override;
    [[nodiscard]] bool CanRequestAds() const override {
        return _status == ConsentStatus::NotRequired || _status == ConsentStatus::Obtained;
    }
    [[nodiscard]] bool DataMayLeaveDevice() const override {
        return _status == ConsentStatus::NotRequired || (_status == ConsentStatus::Obtained && _accepted);
    }
    [[nodiscard]] bool accepted() const { return _accepted; }
    void Drain() { _queue.Drain(); }

private:
    void Store() const;

    std::filesystem::path _file;
    bool _requiredBySetting;
    std::string _remoteSettingsUrl;
    ConsentStatus _status = ConsentStatus::Unknown;
    bool _accepted = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    BackgroundQueue _queue;
};

} // namespace platform
