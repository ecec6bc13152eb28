#pragma once

#include "engine/core/Component.h"

namespace game {

// The consent step that holds the main screen until it has finished: when the scene starts, the consent
// status is checked and, unless consent is already settled, updated and the form shown if required.
class GDPRManager : public engine::Component {
public:
    // Statics rather than an instance: the main screen reads them every frame. Without a GDPRManager in
    // the scene the step counts as finished.
    static inline bool Initialized = true;
    static inline bool IsShowing = false;

    void Awake() override;
    void Start() override;

    [[nodiscard]] static bool CanRequestAds();
    void LoadAndShowConsentForm();
    // Forgets the stored consent (the developer panel); the next start asks again.
    static void GDPRReset();
};

// The app-tracking authorisation status; there is none on this platform.
class AttManager : public engine::Component {
public:
    [[nodiscard]] static int GetAttStatus() { return -1; }
};

} // namespace game
