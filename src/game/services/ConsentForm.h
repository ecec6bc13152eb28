#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/sdk/Consent.h"

#include <functional>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
} // namespace engine

namespace game {

// The app's own consent form on the engine UI: a short explanation and two equal buttons, "consentAccept"
// and "consentReject", over a veil that takes every other press. Its texts follow the language in use.
class ConsentForm : public engine::Component, public platform::ConsentPresenter {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ui::Text> title;
    engine::Handle<engine::ui::Text> body;
    engine::Handle<engine::ui::Text> acceptLabel;
    engine::Handle<engine::ui::Text> rejectLabel;

    void PresentConsentForm(std::function<void(bool accepted)> answered) override;
    void OnClickAccept() { Answer(true); }
    void OnClickReject() { Answer(false); }

    void Awake() override;
    void OnDestroy() override;

private:
    void Answer(bool accepted);

    std::function<void(bool)> _answered;
};

} // namespace game
