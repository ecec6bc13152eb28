#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
[[nodiscard]] const char* ToString(ConsentStatus status);

/// Parameters of a consent information update.
struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

/// An error of a consent step, or nothing on success.
using ConsentError = std::optional<std::string>;

/// Shows the consent form: the app's own form on the engine UI installs itself here. `answered` gets
/// whether the user accepted.
class ConsentPresenter {
public:
    virtual ~ConsentPresenter() = default;
    virtual void PresentConsentForm(std::function<void(bool accepted)> answered) = 0;

    static ConsentPresenter* Current();
    static void Set(ConsentPresenter* presenter);
};

/// The platform's consent SDK. Answers arrive on the main thread.
class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    [[nodiscard]] virtual ConsentStatus status() const = 0;
    virtual void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                   std::function<void(ConsentError)> done) = 0;
    /// Shows the form when the status is Required; `dismissed` follows (at once when no form was needed).
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> dismissed) = 0;
    virtual void LoadConsentForm(std::function<void(ConsentError)> loaded) = 0;
    virtual void ShowConsentForm(std::function<void(ConsentError)> dismissed) = 0;
    /// Forgets the stored consent: the next start asks again.
    virtual void Reset() = 0;
    [[nodiscard]] virtual bool CanRequestAds() const = 0;
    /// The user agreed to personal data leaving the device (or no consent is needed here).
    [[nodiscard]] virtual bool DataMayLeaveDevice() const = 0;
};

} // namespace platform
