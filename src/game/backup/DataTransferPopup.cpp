/*
 * Runs a dialog that shows one of three views: the choice between backup and restore, the code
 * entry window, or a loading cover. Show opens the choice and OnCLickRestore swaps in the code
 * entry. Starting a transfer hides the dialog's object and raises the cover, which stays until
 * CloudSaveManager runs the callback that calls Hide. Show, Hide and ShowLoading all stop the
 * running tweens, so no animation carries over from one view to the next.
 */
#include "game/backup/DataTransferPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backup/CloudSaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/sound/SoundManager.h"
#include "game/text/LanguageHelper.h"

namespace game {
namespace {

void SetText(const engine::Handle<engine::ui::Text>& text, TextType type) {
    if (engine::ui::Text* label = text.get()) {
        label->set_text(LanguageHelper::GetText(type));
    }
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Gives null for an empty handle, which SetShown accepts, so a part the scene left out is skipped.
engine::GameObject* ObjectOf(const engine::Handle<engine::ui::RectTransform>& rt) {
    return rt ? &rt->gameObject() : nullptr;
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    }
}

} // namespace

DataTransferPopup::DataTransferPopup(DataTransferPopupParts parts) : _parts(std::move(parts)) {}

// The fade's start callback holds a plain `this`, so no tween may outlive the popup.
DataTransferPopup::~DataTransferPopup() {
    StopTweens();
}

void DataTransferPopup::Awake() {
    _instance = this;
    // The dialog starts closed, even if the scene built it active.
    Hide();
}

void DataTransferPopup::StopTweens() {
    _fade.Kill();
    _grow.Kill();
}

// Scales a window from 0.3 to full size. Both windows share `_grow`, so starting one animation
// ends the other.
void DataTransferPopup::Grow(engine::ui::RectTransform* frame) {
    if (frame == nullptr) {
        return;
    }
    _grow.Kill();
    frame->transform().set_localScale(glm::vec3(GROW_FROM));
    _grow = engine::Tweens::Scale(frame->transform(), glm::vec3(1.0f), GROW_SECONDS)
                .SetEase(engine::Ease::OutCubic);
}

void DataTransferPopup::Show() {
    // Texts are looked up on each opening rather than once in Awake, so they can follow a change
    // of language.
    SetText(_parts.descriptionText, TextType::TransferDescription);
    SetText(_parts.backupButtonText, TextType::CreateBackup);
    SetText(_parts.restoreButtonText, TextType::Restore);
    SetText(_parts.cancelButtonText, TextType::BtnCancel);
    SetShown(_parts.black.get(), false);
    StopTweens();
    gameObject().SetActive(true);
    // Hide switches off only the dialog's object, so the windows keep the state of the last visit;
    // both are reset here to return to the choice.
    SetShown(ObjectOf(_parts.window), true);
    SetShown(ObjectOf(_parts.inputWindow), false);
    engine::ui::CanvasGroup* group = _parts.cg.get();
    // Without a canvas group the dialog simply appears: the growth hangs on the start of the fade,
    // so it is left out too.
    if (group == nullptr) {
        return;
    }
    group->alpha = 0.0f;
    engine::Handle<engine::ui::CanvasGroup> groupHandle = group;
    engine::Handle<engine::ui::RectTransform> window = _parts.window;
    // Getter and setter test the handle because the group can vanish during the fade; the getter
    // then answers 1, the end value.
    _fade = engine::Tweens::Float([groupHandle] { return groupHandle ? groupHandle->alpha : 1.0f; },
                                  [groupHandle](float alpha) {
                                      if (groupHandle) {
                                          groupHandle->alpha = alpha;
                                      }
                                  },
                                  1.0f, FADE_SECONDS)
                .SetLink(*this)
                .OnStart([this, window] { Grow(window.get()); });
}

void DataTransferPopup::Hide() {
    StopTweens();
    gameObject().SetActive(false);
    SetShown(_parts.black.get(), false);
}

void DataTransferPopup::ShowLoading() {
    StopTweens();
    gameObject().SetActive(false);
    SetShown(_parts.black.get(), true);
}

void DataTransferPopup::OnCLickBackup() {
    ShowLoading();
    if (CloudSaveManager* manager = CloudSaveManager::instance()) {
        // The answer may come after the popup is destroyed, so the callback holds a handle and
        // tests it instead of using `this`.
        manager->Upload([self = engine::Handle<DataTransferPopup>(this)] {
            if (self) {
                self->Hide();
            }
        });
    } else {
        // With no manager there is no callback to lift the cover, so it is lifted here.
        Hide();
    }
    PlayClick();
}

void DataTransferPopup::OnCLickRestore() {
    SetText(_parts.inputDescriptionText, TextType::EnterCode);
    SetText(_parts.enterHereText, TextType::EnterCodeHere);
    SetText(_parts.inputOKText, TextType::BtnOK);
    SetText(_parts.inputCancelText, TextType::BtnCancel);
    SetShown(ObjectOf(_parts.window), false);
    SetShown(ObjectOf(_parts.inputWindow), true);
    Grow(_parts.inputWindow.get());
    PlayClick();
}

void DataTransferPopup::OnCLickCancel() {
    Hide();
    PlayClick();
    AnalyticsManager::Log("ClickDataTransferCancel");
}

void DataTransferPopup::OnCLickRestoreCancel() {
    Hide();
    PlayClick();
}

void DataTransferPopup::OnCLickExecuteRestore() {
    // A missing field gives an empty code, which Download refuses as too short; the player then
    // sees the invalid code message.
    const std::string code = _parts.inputField ? _parts.inputField->text() : std::string();
    // The cover must go up before Download is called. A short code makes Download run the callback
    // at once, and a cover raised after that Hide would stay on screen.
    ShowLoading();
    if (CloudSaveManager* manager = CloudSaveManager::instance()) {
        manager->Download(
            [self = engine::Handle<DataTransferPopup>(this)] {
                if (self) {
                    self->Hide();
                }
            },
            code);
    } else {
        Hide();
    }
    PlayClick();
}

bool DataTransferPopup::isOpen() const {
    const engine::GameObject* black = _parts.black.get();
    // The cover counts separately because the dialog's own object is inactive while a transfer
    // runs.
    return gameObject().activeSelf() || (black != nullptr && black->activeSelf());
}

void DataTransferPopup::OnBackKey() {
    // Also true under the loading cover, so the back key cannot interrupt a transfer.
    if (!gameObject().activeSelf()) {
        return;
    }
    const engine::GameObject* input = ObjectOf(_parts.inputWindow);
    // Meaningful only after the check above, since the entry window stays marked active when the
    // dialog is hidden around it.
    if (input != nullptr && input->activeSelf()) {
        OnCLickRestoreCancel();
    } else {
        OnCLickCancel();
    }
}

} // namespace game
