/*
 * Decides whether the user must be asked for consent, has the installed presenter ask, and keeps
 * the answer in a small JSON file. The constructor restores an earlier answer; RequestInfoUpdate
 * otherwise settles the status, fetching remote settings on the worker and applying the result on
 * the main thread. LoadAndShowConsentFormIfRequired relies on that status, so it opens no form
 * until an update has found consent to be required. The weak pointer to _alive lets late callbacks
 * notice that the object has gone.
 */
#include "platform/sdk/DesktopConsent.h"

#include "engine/core/Log.h"
#include "platform/sdk/HttpRemoteSettings.h"
#include "platform/sdk/MainThreadCalls.h"
#include "platform/sdk/ServicesProtocol.h"
#include "platform/sdk/ServicesRequest.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {
namespace {

ConsentPresenter*& InstalledPresenter() {
    static ConsentPresenter* presenter = nullptr;
    return presenter;
}

} // namespace

const char* ToString(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    case ConsentStatus::Unknown:
        break;
    }
    return "Unknown";
}

ConsentPresenter* ConsentPresenter::Current() {
    return InstalledPresenter();
}

void ConsentPresenter::Set(ConsentPresenter* presenter) {
    InstalledPresenter() = presenter;
}

DesktopConsent::DesktopConsent(std::filesystem::path folder, bool requiredBySetting,
                               std::string remoteSettingsUrl)
    : _file(folder / STATE_FILE), _requiredBySetting(requiredBySetting),
      _remoteSettingsUrl(std::move(remoteSettingsUrl)) {
    std::ifstream file(_file);
    std::ostringstream text;
    text << file.rdbuf();
    // With exceptions turned off, a missing or malformed file gives a discarded value that is not
    // an object, so the status stays Unknown.
    nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    if (stored.is_object() && stored.value("obtained", false) == true) {
        _status = ConsentStatus::Obtained;
        _accepted = stored.value("accepted", false);
    }
}

void DesktopConsent::RequestInfoUpdate(const ConsentRequestParameters&,
                                       std::function<void(ConsentError)> done) {
    std::weak_ptr<bool> alive = _alive;
    _queue.Post([this, alive, done = std::move(done)](const std::atomic<bool>& stopping) {
        bool required = _requiredBySetting;
        ConsentError error;
        // A setting that requires consent wins outright and saves the request. With the setting
        // off and an empty address, required stays false without an error and the status becomes
        // NotRequired.
        if (!required && !_remoteSettingsUrl.empty()) {
            services::Fetched fetched =
                services::FetchBody(services::ServerGet(_remoteSettingsUrl, services::REMOTE_SETTINGS_PATH,
                                                        services::MAX_REMOTE_SETTINGS_BYTES),
                                    &stopping);
            auto values = fetched.body ? HttpRemoteSettings::Parse(*fetched.body) : std::nullopt;
            if (!values) {
                error = fetched.body ? "the remote settings are not a JSON object" : fetched.error;
            } else {
                RemoteSettingsResponse answer{ConfigOrigin::Remote, std::move(*values), {}};
                required = answer.GetBool("consentRequired").value_or(false);
            }
        }
        PostToMainThread([this, alive, done, required, error] {
            if (alive.expired()) {
                return;
            }
            // A failed update leaves the status as it was, so Unknown stays Unknown and
            // CanRequestAds stays false. An answer already given also outlasts the update,
            // whatever the remote value says.
            if (!error && _status != ConsentStatus::Obtained) {
                _status = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            }
            done(error);
        });
    });
}

void DesktopConsent::LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> dismissed) {
    if (_status != ConsentStatus::Required) {
        PostToMainThread([dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
        return;
    }
    ShowConsentForm(std::move(dismissed));
}

void DesktopConsent::LoadConsentForm(std::function<void(ConsentError)> loaded) {
    ConsentError error;
    if (ConsentPresenter::Current() == nullptr) {
        error = "there is no consent form";
    }
    PostToMainThread([loaded = std::move(loaded), error] { loaded(error); });
}

// The status is not checked here, so a user who has already answered can be asked again and the
// new answer replaces the old one.
void DesktopConsent::ShowConsentForm(std::function<void(ConsentError)> dismissed) {
    ConsentPresenter* presenter = ConsentPresenter::Current();
    if (presenter == nullptr) {
        PostToMainThread([dismissed = std::move(dismissed)] { dismissed("there is no consent form"); });
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    presenter->PresentConsentForm([this, alive, dismissed = std::move(dismissed)](bool accepted) {
        if (!alive.expired()) {
            // Declining counts as Obtained too: with accepted false, CanRequestAds is true while
            // DataMayLeaveDevice is false.
            _status = ConsentStatus::Obtained;
            _accepted = accepted;
            Store();
        }
        // Runs even when the consent object has gone, so the caller still learns that the form was
        // closed.
        dismissed(std::nullopt);
    });
}

void DesktopConsent::Reset() {
    _status = ConsentStatus::Unknown;
    _accepted = false;
    std::error_code error;
    // The error_code overload does not throw, and a file that was never written is no error.
    std::filesystem::remove(_file, error);
}

void DesktopConsent::Store() const {
    std::ofstream file(_file, std::ios::trunc);
    file << nlohmann::json{{"obtained", true}, {"accepted", _accepted}}.dump() << '\n';
    // Buffered text may reach the file only here, so a full disk can go unnoticed until the flush.
    if (!file.flush()) {
        engine::Log::Warning("Consent", "cannot keep the consent answer; the next start asks again");
    }
}

} // namespace platform
