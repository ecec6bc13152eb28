/*
 * Takes the user through the consent step and passes the outcome on to analytics. Start either
 * finishes at once or runs a chain of callbacks: update the information, then load and show the
 * form if required. The state is static and the callbacks capture nothing, so they do not depend
 * on the component still existing. Each callback fetches the consent service again instead of
 * keeping the earlier pointer.
 */
#include "game/services/GDPRManager.h"

#include "engine/core/Log.h"
#include "platform/sdk/Services.h"

namespace game {
namespace {

constexpr const char* TAG = "GDPR";

platform::ConsentSdk* Consent() {
    return platform::Services::Current().consent.get();
}

// Analytics may send only what the user allowed to leave the device.
void TellAnalytics() {
    platform::ConsentSdk* consent = Consent();
    if (platform::AnalyticsSdk* analytics = platform::Services::Current().analytics.get()) {
        // Without a consent service the upload is refused.
        analytics->SetUploadAllowed(consent != nullptr && consent->DataMayLeaveDevice());
    }
}

} // namespace

void GDPRManager::Awake() {
    // A scene with the step waits for it from its first frame.
    Initialized = false;
    IsShowing = false;
}

void GDPRManager::Start() {
    platform::ConsentSdk* consent = Consent();
    const platform::ConsentRequestParameters parameters{.tagForUnderAgeOfConsent = false};
    // No service, or a status that needs no question, finishes the step at once with no request.
    if (consent == nullptr || consent->status() == platform::ConsentStatus::NotRequired ||
        consent->status() == platform::ConsentStatus::Obtained) {
        Initialized = true;
        TellAnalytics();
        return;
    }
    consent->RequestInfoUpdate(parameters, [](platform::ConsentError error) {
        // Set before the error is looked at, so a failed update also ends the wait.
        Initialized = true;
        if (error) {
            engine::Log::Warning(TAG, engine::Concat("consent information update failed: ", *error));
            TellAnalytics();
            return;
        }
        platform::ConsentSdk* current = Consent();
        if (current == nullptr) {
            return;
        }
        // IsShowing goes up before the call, because the form's callback takes it down; in the
        // other order an immediate answer would leave it true.
        IsShowing = true;
        current->LoadAndShowConsentFormIfRequired([](platform::ConsentError formError) {
            IsShowing = false;
            platform::ConsentSdk* answered = Consent();
            if (!formError && answered != nullptr) {
                engine::Log::Info(TAG,
                                  engine::Concat("consent status ", platform::ToString(answered->status()),
                                                 ", ads may be requested: ", answered->CanRequestAds()));
            }
            TellAnalytics();
        });
    });
}

bool GDPRManager::CanRequestAds() {
    platform::ConsentSdk* consent = Consent();
    return consent != nullptr && consent->CanRequestAds();
}

void GDPRManager::LoadAndShowConsentForm() {
    platform::ConsentSdk* consent = Consent();
    if (consent == nullptr) {
        return;
    }
    consent->LoadConsentForm([](platform::ConsentError error) {
        // The form is loaded first, and IsShowing changes only when that succeeded, so a failed
        // load leaves the state as it was.
        platform::ConsentSdk* loaded = Consent();
        if (error || loaded == nullptr) {
            return;
        }
        IsShowing = true;
        loaded->ShowConsentForm([](platform::ConsentError) {
            IsShowing = false;
            TellAnalytics();
        });
    });
}

void GDPRManager::GDPRReset() {
    // The stored consent goes first, so that TellAnalytics reads the permission as it stands after
    // the reset.
    if (platform::ConsentSdk* consent = Consent()) {
        consent->Reset();
    }
    TellAnalytics();
}

} // namespace game
