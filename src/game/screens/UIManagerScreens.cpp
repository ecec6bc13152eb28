/*
 * Opens and closes the shop and options screens, shows the popups and routes the back key. Opening
 * hides the menu, the status panel and the main screen's hints, and closing brings them back, so
 * each OpenScreen needs its matching CloseScreen. The byUser flag runs through all these calls and
 * limits analytics and the click sound to real actions of the player. The back key goes to the
 * stack of open screens first; only when that closes nothing does it leave clock mode or ask about
 * quitting.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/Options.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/sound/ClickSound.h"
#include "game/text/LanguageHelper.h"

// The screens over the main screen: opening and closing the shop and the options screen, the message
// popups, and the back key, which closes the topmost open screen first.
namespace game {
namespace {

constexpr float QUIT_HEIGHT = 676.0f;
constexpr float SAVE_ERROR_HEIGHT = 676.0f;

bool PopupOpen() {
    PopupWindow* popup = PopupWindow::instance();
    return popup != nullptr && popup->isActive();
}

// The prompt line and the tutorial hand speak to the main screen: under the shop or the options screen
// they are hidden through their fade groups, which leaves their own fades and states as they are.
void CoverMainScreenHints(const UIManagerRefs& refs, bool covered) {
    engine::ui::Text* prompt = refs.promptText.get();
    engine::ui::RectTransform* hand = refs.handContainer.get();
    for (engine::GameObject* hint : {prompt != nullptr ? &prompt->gameObject() : nullptr,
                                     hand != nullptr ? &hand->gameObject() : nullptr}) {
        // A hint without a fade group is left as it is. Uncovering sets full alpha and doesn't
        // restore an earlier value.
        if (auto* group = hint != nullptr ? hint->GetComponent<engine::ui::CanvasGroup>() : nullptr) {
            group->alpha = covered ? 0.0f : 1.0f;
        }
    }
}

} // namespace

void UIManager::AddOwnScreens() {
    // Each entry pairs a test for being open with the action for the back key. Order matters:
    // every entry goes in below the previous one, so the popup is closed before options, and
    // options before the shop. PopupOpen is false without a popup, which is why the action may use
    // the instance directly.
    _screens.AddBottom({"PopupWindow", PopupOpen, [] { PopupWindow::instance()->OnBackKey(); }});
    _screens.AddBottom({"options", [] { return Options::isActive; }, [this] { OnClickOptionsClose(true); }});
    _screens.AddBottom({"shop", [] { return Shop::isActive; }, [this] { OnClickShopClose(true); }});
}

bool UIManager::IsOverlayOpen() const {
    return _screens.AnyOpen();
}

void UIManager::OpenScreen(engine::GameObject* screen, const char* event, bool byUser) {
    for (engine::GameObject* panel : {_refs.menuPanel.get(), _refs.statusPanel.get()}) {
        if (panel != nullptr) {
            panel->SetActive(false);
        }
    }
    if (screen != nullptr) {
        screen->SetActive(true);
    }
    CoverMainScreenHints(_refs, true);
    // Calls made by the program itself pass false and stay silent and unlogged.
    if (byUser) {
        AnalyticsManager::Log(event);
        PlayClickSound();
    }
}

void UIManager::CloseScreen(engine::GameObject* screen, const char* event, bool byUser) {
    SetMouseDownTime();
    ShowStatus();
    ShowMenu();
    // The main screen's panels are brought back before the covering screen is switched off.
    if (screen != nullptr) {
        screen->SetActive(false);
    }
    CoverMainScreenHints(_refs, false);
    if (byUser) {
        AnalyticsManager::Log(event);
        PlayClickSound();
    }
}

void UIManager::OnClickShop(bool byUser) {
    OpenScreen(_refs.shopPanel.get(), "ClickShop", byUser);
}

void UIManager::OnClickShopClose(bool byUser) {
    CloseScreen(_refs.shopPanel.get(), "ClickShopClose", byUser);
}

void UIManager::OnClickOptions(bool byUser) {
    OpenScreen(_refs.optionsPanel.get(), "ClickOption", byUser);
}

void UIManager::OnClickOptionsClose(bool byUser) {
    CloseScreen(_refs.optionsPanel.get(), "ClickOptionClose", byUser);
}

void UIManager::ShowMessage(const std::string& message, float delay, float windowHeight,
                            PopupWindow::EndCallback end_callback) {
    PopupWindow* popup = PopupWindow::instance();
    // Without a popup window the message is dropped and end_callback is not called.
    if (popup == nullptr) {
        return;
    }
    popup->SetText(message);
    popup->SetButtonText(LanguageHelper::GetText(TextType::BtnOK), "", "");
    popup->Show(delay, nullptr, std::move(end_callback), false, false, windowHeight);
}

void UIManager::ShowSaveError() {
    PopupWindow* popup = PopupWindow::instance();
    // An open popup is left alone, so the error doesn't replace its text or its callback;
    // ShowMessage makes no such check.
    if (popup == nullptr || popup->isActive()) {
        return;
    }
    popup->SetText(LanguageHelper::GetText(TextType::MessageSaveError));
    popup->SetButtonText(LanguageHelper::GetText(TextType::BtnQuit), "", "");
    // The callback ignores how the popup was closed, so every way of closing it quits the
    // application.
    popup->Show(
        0.0f, nullptr, [](PopupWindow::CLOSE_TYPE) { engine::Application::Quit(); }, false, false,
        SAVE_ERROR_HEIGHT);
}

void UIManager::CheckBackButton() {
    // Back() runs only when the key went down, and true from it means that this press has been
    // used up. One press therefore never both closes a screen and asks about quitting.
    if (!engine::Input::backKeyDown() || _screens.Back()) {
        return;
    }
    if (!DataManager::isClockMode()) {
        PopupWindow* popup = PopupWindow::instance();
        if (popup == nullptr) {
            return;
        }
        popup->SetText(LanguageHelper::GetText(TextType::MessageConfirmQuit));
        popup->SetButtonText(LanguageHelper::GetText(TextType::BtnQuit),
                             LanguageHelper::GetText(TextType::BtnCancel), "");
        popup->Show(
            0.0f, nullptr,
            [](PopupWindow::CLOSE_TYPE type) {
                // Any other result, such as Cancel, just leaves the player on the main screen.
                if (type == PopupWindow::CLOSE_TYPE::OK) {
                    engine::Application::Quit();
                }
            },
            true, false, QUIT_HEIGHT);
    } else {
        // In clock mode the key acts as a click on the clock button, so quitting from there takes
        // a further press.
        OnClickMenuClock(true);
    }
}

} // namespace game
