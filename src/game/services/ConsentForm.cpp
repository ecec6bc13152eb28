/*
 * Shows the consent panel for one question at a time and hands the answer back through a stored
 * callback. Awake registers the form as the presenter, PresentConsentForm keeps the callback and
 * opens the panel, and both buttons end in Answer.
 */
#include "game/services/ConsentForm.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/services/ServiceTexts.h"
#include "game/sound/ClickSound.h"

namespace game {

void ConsentForm::Awake() {
    platform::ConsentPresenter::Set(this);
}

void ConsentForm::OnDestroy() {
    if (platform::ConsentPresenter::Current() == this) {
        platform::ConsentPresenter::Set(nullptr);
    }
}

void ConsentForm::PresentConsentForm(std::function<void(bool accepted)> answered) {
    _answered = std::move(answered);
    const std::string& language = DataManager::language();
    for (auto [label, text] :
         {std::pair{title.get(), ServiceText::ConsentTitle}, std::pair{body.get(), ServiceText::ConsentBody},
          std::pair{acceptLabel.get(), ServiceText::ConsentAccept},
          std::pair{rejectLabel.get(), ServiceText::ConsentReject}}) {
        if (label != nullptr) {
            label->set_text(GetServiceText(text, language));
        }
    }
    if (engine::GameObject* object = panel.get()) {
        object->SetActive(true);
    }
}

void ConsentForm::Answer(bool accepted) {
    // An empty callback means no question is open, so a second press after an answer does nothing.
    if (!_answered) {
        return;
    }
    if (engine::GameObject* object = panel.get()) {
        object->SetActive(false);
    }
    // The callback is taken out and cleared before it runs, so it may present the form again
    // without losing the new callback or having the panel hidden.
    std::function<void(bool)> answered = std::move(_answered);
    _answered = nullptr;
    answered(accepted);
    PlayClickSound();
}

} // namespace game
