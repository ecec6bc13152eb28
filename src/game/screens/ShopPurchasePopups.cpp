// The two purchase confirmations of the shop, hosted by the main screen controller.
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/screens/Menu.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/UIManager.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/sim/BoidsManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"

#include <string>

namespace game {
namespace {

// Shared by the question, the not-enough-gold window and the message that follows a purchase.
constexpr float POPUP_HEIGHT = 676.0f;
constexpr float RESULT_DELAY = 0.3f;
constexpr float FISH_THUMBNAIL_SIZE = 280.0f;
constexpr float CLEANER_THUMBNAIL_SIZE = 240.0f;
constexpr float CLEANER_MASK_HEIGHT = 180.0f;

using CLOSE_TYPE = PopupWindow::CLOSE_TYPE;

// Offers a rewarded video instead, when one is ready and today's limit allows it. The purchase is not
// retried after the video.
void ShowNotEnoughGoldPopup(PopupWindow& popup) {
    // Read once, before the window opens; the same value then decides whether Show gets the reward
    // button, so it does not appear or vanish while the window is up.
    const bool showReward = AdControl::IsRewardLoaded(true);
    // The window keeps the text above the reward button by itself.
    popup.SetText(LanguageHelper::GetText(TextType::ShopNotEnoughGold));
    popup.SetButtonText(LanguageHelper::GetText(TextType::BtnClose), "",
                        LanguageHelper::GetText(TextType::ButtonWatchAd));
    popup.Show(
        0.0f, nullptr,
        [](CLOSE_TYPE closed) {
            if (closed != CLOSE_TYPE::REWARD) {
                return;
            }
            // The counter stands still while a popup is open, so gold it has not counted yet would
            // still be pending after the video. ShowRewardEarnedPopup reports UserGold minus
            // UserGoldView: with 500 gold and 380 shown, a reward of 200 would read 320. Catching
            // up first makes it read 200.
            DataManager::UserGoldView = DataManager::UserGold();
            AdControl::ShowReward(true);
            AnalyticsManager::Log("ClickRewardAdNotEnough");
        },
        false, showReward, POPUP_HEIGHT);
}

// Asks "Yes" or "No" about `message`; `onYes` runs only for "Yes".
void ShowConfirmPopup(PopupWindow& popup, const std::string& message, std::function<void()> onYes) {
    popup.SetText(message);
    popup.SetButtonText(LanguageHelper::GetText(TextType::BtnYes), LanguageHelper::GetText(TextType::BtnNo),
                        "");
    // The closure takes over `onYes` and may run long after this function has returned, so
    // whatever `onYes` captures must stay valid until the window closes.
    popup.Show(
        0.0f, nullptr,
        [onYes = std::move(onYes)](CLOSE_TYPE closed) {
            if (closed == CLOSE_TYPE::OK) {
                onYes();
            }
        },
        true, false, POPUP_HEIGHT);
}

} // namespace

// Nothing is bought when this returns. It checks the gold and opens the question; the payment, the
// new fish, the message and `callback` all wait in the closure for "Yes".
void UIManager::ShowPurchaseConfirmPopup(int fish_id, std::function<void()> callback,
                                         std::shared_ptr<const engine::Texture> thumbnail, float posY,
                                         float maskHeight) {
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        return;
    }
    // The price is fixed while the question is open: it is what "Yes" pays.
    const int price = DataManager::GetFishPrice(fish_id);
    // A price equal to the gold passes: 300 gold buys a fish for 300 and leaves 0.
    if (DataManager::UserGold() < price) {
        ShowNotEnoughGoldPopup(*popup);
        return;
    }
    const std::string& name = LanguageHelper::GetFishName(fish_id);
    // The controller can be destroyed while the question is open. The handle then tests false, and
    // the purchase still completes without its message.
    engine::Handle<UIManager> self = this;
    ShowConfirmPopup(
        *popup, Format(LanguageHelper::GetText(TextType::ShopPurchaseConfirm), name, std::to_string(price)),
        [self, fish_id, price, callback = std::move(callback)] {
            // The gold is read again here and only the price is kept from the opening: with 500 at
            // the question, 520 at "Yes" and a price of 300, 220 remain.
            DataManager::set_UserGold(DataManager::UserGold() - price);
            DataManager::AddFishNum(fish_id, 1);
            DataManager::AddFishMax(fish_id, 1);
            // OnStart creates fish from the stored counts only at start-up, so the running tank
            // needs the new one made here as well.
            if (BoidsManager* manager = BoidsManager::instance()) {
                manager->CreateFish(fish_id);
            }
            if (self) {
                self->ShowMessage(Format(LanguageHelper::GetText(TextType::ShopPurchasedFish),
                                         LanguageHelper::GetFishName(fish_id)),
                                  RESULT_DELAY, POPUP_HEIGHT, nullptr);
            }
            // Runs only after a purchase, even when the controller is gone; "No", too little gold
            // or a missing popup window never reach it.
            if (callback) {
                callback();
            }
        });
    // Set only on the path that asks the question; the not-enough-gold window returned earlier and
    // gets no picture.
    popup->SetThumbnail(std::move(thumbnail), posY, FISH_THUMBNAIL_SIZE, FISH_THUMBNAIL_SIZE, maskHeight);
}

void UIManager::ShowCleanerConfirmPopup(std::function<void()> callback,
                                        std::shared_ptr<const engine::Texture> thumbnail) {
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        return;
    }
    // Follows the same steps as the fish purchase: one price for the check, the text and the
    // payment.
    const int price = DataManager::GetCleanupButtonPrice();
    if (DataManager::UserGold() < price) {
        ShowNotEnoughGoldPopup(*popup);
        return;
    }
    engine::Handle<UIManager> self = this;
    ShowConfirmPopup(*popup,
                     Format(LanguageHelper::GetText(TextType::ShopItemConfirm), std::to_string(price)),
                     [self, price, callback = std::move(callback)] {
                         DataManager::set_UserGold(DataManager::UserGold() - price);
                         DataManager::set_CleanupButton(2);
                         // The purchase is already stored by now. Without a current scene or a
                         // menu in it, only the menu's update is left out.
                         engine::Scene* scene = engine::Scene::CurrentOrNull();
                         if (Menu* menu = scene != nullptr ? scene->FindObjectOfType<Menu>(true) : nullptr) {
                             menu->OnScreenRotation();
                             menu->ShowNewBadge();
                         }
                         if (self) {
                             self->ShowMessage(LanguageHelper::GetText(TextType::ShopPurchasedItem),
                                               RESULT_DELAY, POPUP_HEIGHT, nullptr);
                         }
                         if (callback) {
                             callback();
                         }
                     });
    popup->SetThumbnail(std::move(thumbnail), 0.0f, CLEANER_THUMBNAIL_SIZE, CLEANER_THUMBNAIL_SIZE,
                        CLEANER_MASK_HEIGHT);
}

} // namespace game
