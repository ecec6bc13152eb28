#include "game/screens/UIManager.h"

#include "engine/core/GameObject.h"
#include "game/text/LanguageHelper.h"

namespace game {

UIManager::UIManager() {
    _instance = this;
}

UIManager::~UIManager() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void UIManager::OnClickShop(bool byUser) {
    (void)byUser;
    if (shopPanel) {
        shopPanel->SetActive(true);
    }
}

void UIManager::OnClickShopClose(bool byUser) {
    (void)byUser;
    if (shopPanel) {
        shopPanel->SetActive(false);
    }
}

void UIManager::OnClickOptions(bool byUser) {
    (void)byUser;
    if (optionsPanel) {
        optionsPanel->SetActive(true);
    }
}

void UIManager::OnClickOptionsClose(bool byUser) {
    (void)byUser;
    if (optionsPanel) {
        optionsPanel->SetActive(false);
    }
}

void UIManager::ShowMessage(const std::string& message, float delay, float windowHeight,
                            PopupWindow::EndCallback end_callback) {
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        return;
    }
    popup->SetText(message);
    popup->SetButtonText(LanguageHelper::GetText(TextType::BtnOK), "", "");
    popup->Show(delay, nullptr, std::move(end_callback), false, false, windowHeight);
}

} // namespace game
