/*
 * Fills the shop panel from the game data and passes clicks on to the ad service or to
 * confirmation popups. OnEnable writes the texts, starts a timer for the reward button and lets
 * the content grow into view, while Update moves the gold line each frame. Purchases are not made
 * here: the popups get a callback that refreshes the affected rows. The gold on display is
 * DataManager::UserGoldView, which follows the real total in steps.
 */
#include "game/screens/Shop.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/ScreenPanel.h"
#include "game/screens/UIManager.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/sound/ClickSound.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"

#include <cmath>

namespace game {
namespace {

constexpr float DIMMED = 0.5f;

// A popup that does not exist counts as closed.
bool PopupOpen() {
    const PopupWindow* popup = PopupWindow::instance();
    return popup != nullptr && popup->isActive();
}

// Takes null, as SetText does, so a row missing from the scene is skipped without a check at each
// call.
engine::ui::Text* TextAt(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
}

void SetText(engine::ui::Text* label, std::string text) {
    if (label != nullptr) {
        label->set_text(std::move(text));
    }
}

// The picture a thumbnail shows and where it stands; no thumbnail gives no picture at height 0.
struct Thumbnail {
    std::shared_ptr<const engine::Texture> picture;
    float posY = 0.0f;
};

Thumbnail ThumbnailOf(engine::GameObject* image) {
    Thumbnail thumbnail;
    if (image == nullptr) {
        return thumbnail;
    }
    if (auto* raw = image->GetComponent<engine::ui::RawImage>()) {
        thumbnail.picture = raw->rendererTexture();
    }
    if (auto* rt = image->GetComponent<engine::ui::RectTransform>()) {
        // The popup gets twice the row's offset: a picture at -20 in the list is passed on as -40.
        thumbnail.posY = rt->anchoredPosition.y * 2.0f;
    }
    return thumbnail;
}

} // namespace

void Shop::OnEnable() {
    isActive = true;
    OnScreenRotation();

    // An earlier fade still running would write the same alpha as the new one.
    _fade.Kill();
    _fade = FadeIn(cg, gameObject());
    // Hidden while the texts are filled in; ShowContent at the end brings it back.
    if (container) {
        container->SetActive(false);
    }

    // Fetched before RefreshGoldLine below, which uses it as its format.
    userGoldStr = LanguageHelper::GetText(TextType::StatusUserGold);
    SetText(BtnBackText.get(), LanguageHelper::GetText(TextType::BtnClose));

    // Called directly because the timer first fires only after 1.5 s. OnDisable cancels that timer
    // by the same name, so the two strings must match.
    UpdateRewardButton();
    InvokeRepeating("UpdateRewardButton", REWARD_REFRESH_SECONDS, REWARD_REFRESH_SECONDS,
                    [this] { UpdateRewardButton(); });

    RefreshGoldLine();
    for (int i = 0; i < DataManager::FISH_TYPE_NUM; ++i) {
        SetText(TextAt(ContentChild("Button" + std::to_string(i) + "/Text")), LanguageHelper::GetFishName(i));
    }
    UpdateCleanerButton();
    UpdateFishPrice();
    ShowContent();
}

// Grows the container with its list switched off; the list appears only when the growth is
// complete.
void Shop::ShowContent() {
    if (!container) {
        return;
    }
    container->SetActive(true);
    engine::Transform* found = container->transform().Find("Scroll View");
    engine::Handle<engine::GameObject> list = found != nullptr ? &found->gameObject() : nullptr;
    if (list) {
        list->SetActive(false);
    }
    // Stops a growth left from the last opening, whose OnComplete would otherwise show the list
    // too early.
    _grow.Kill();
    _grow = GrowIntoView(*container, gameObject())
                .OnUpdate([list] {
                    // Sets the list back to its fixed place at every step of the growth. The
                    // lambdas hold a handle and test it, as the list may be gone by then.
                    if (auto* rt = list ? list->GetComponent<engine::ui::RectTransform>() : nullptr) {
                        rt->anchoredPosition = LIST_POSITION;
                    }
                })
                .OnComplete([list] {
                    if (list) {
                        list->SetActive(true);
                    }
                });
}

void Shop::OnDisable() {
    isActive = false;
    // Each opening starts a new timer, so the old one has to end with the screen.
    CancelInvoke("UpdateRewardButton");
}

void Shop::Update() {
    RefreshGoldLine();
}

// Counts the displayed gold towards the real total, one step per call, and holds still while an ad
// or a popup is up. Within less than 1 it snaps to the total: with gold at 100, a view of 98.5 and
// a step of 0.5, it shows 99, then 99.5, then exactly 100.
void Shop::RefreshGoldLine() {
    if (!AdControl::rewardShowing() && !PopupOpen()) {
        const double gold = DataManager::UserGold();
        if (std::abs(DataManager::UserGoldView - gold) < 1.0) {
            DataManager::UserGoldView = gold;
        } else {
            DataManager::UserGoldView += DataManager::UserGoldViewStep;
        }
    }
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    SetText(userGoldText.get(),
            Format(userGoldStr, static_cast<long long>(std::nearbyint(DataManager::UserGoldView))));
}

// Both translated templates are fetched once and filled with each fish's numbers. Runs when the
// panel opens and again from the purchase popup's callback.
void Shop::UpdateFishPrice() {
    const std::string& price = LanguageHelper::GetText(TextType::ShopPrice);
    const std::string& owned = LanguageHelper::GetText(TextType::ShopOwned);
    for (int i = 0; i < DataManager::FISH_TYPE_NUM; ++i) {
        const std::string button = "Button" + std::to_string(i);
        SetText(TextAt(ContentChild(button + "/PriceText")), Format(price, DataManager::GetFishPrice(i)));
        SetText(TextAt(ContentChild(button + "/OwnedText")), Format(owned, DataManager::GetFishMax(i)));
    }
}

void Shop::UpdateCleanerButton() {
    SetText(cleanerBtnText.get(), LanguageHelper::GetText(TextType::ShopAddCleaner));
    SetText(cleanerBtnPriceText.get(),
            Format(LanguageHelper::GetText(TextType::ShopPrice), DataManager::GetCleanupButtonPrice()));
    if (cleanerBtn) {
        // The row is offered only while the stored value is 0, so the refresh after a purchase can
        // hide it.
        cleanerBtn->SetActive(DataManager::CleanupButton() == 0);
    }
}

// The button works only with a loaded ad, no ad showing and no popup open. The watch count just
// picks the label of a blocked button: with a limit of 5, a count of 5 gives the "tomorrow" text
// and 4 the "preparing" text.
void Shop::UpdateRewardButton() {
    const bool pressable = AdControl::IsRewardLoaded(true) && !AdControl::rewardShowing() && !PopupOpen();
    TextType label = TextType::ButtonWatchAd;
    if (!pressable) {
        label = DataManager::reward_watch_count() >= DataManager::RewardMaxCount
                    ? TextType::ButtonAdTomorrow
                    : TextType::ButtonAdPreparing;
    }
    SetText(rewardBtnText.get(), LanguageHelper::GetText(label));
    if (rewardBtn) {
        rewardBtn->interactable = pressable;
        if (auto* group = rewardBtn->GetComponent<engine::ui::CanvasGroup>()) {
            group->alpha = pressable ? 1.0f : DIMMED;
        }
    }
}

void Shop::OnClickReward() {
    // Checked again here, as the button's state can be up to 1.5 s old.
    if (!AdControl::IsRewardLoaded(true)) {
        return;
    }
    // Ends any counting still under way, so the line starts from the true total when it moves
    // again after the ad.
    DataManager::UserGoldView = DataManager::UserGold();
    AdControl::ShowReward(true);
    // Blocks the button at once where the ad is now showing, instead of at the next timer tick.
    UpdateRewardButton();
    AnalyticsManager::Log("ClickRewardAdShop", "watch_count",
                          std::to_string(DataManager::reward_watch_count()));
    PlayClickSound();
}

// Opens the confirmation popup with the picture from the fish's own row. Fish type 34 gets a mask
// 116 high, the others 180.
void Shop::OnClickFish(int fish_id) {
    const std::string button = "Button" + std::to_string(fish_id);
    engine::GameObject* image = ContentChild(button + "/Image");
    // In some rows the picture sits inside a "mask" child, so that path is tried second; if both
    // fail, the popup gets no picture.
    if (image == nullptr) {
        image = ContentChild(button + "/mask/Image");
    }
    Thumbnail thumbnail = ThumbnailOf(image);
    if (UIManager* ui = UIManager::instance()) {
        // The popup's callback may run after the shop is gone, so it holds a handle and tests it
        // rather than capturing this.
        engine::Handle<Shop> self = this;
        ui->ShowPurchaseConfirmPopup(
            fish_id,
            [self] {
                if (self) {
                    self->UpdateFishPrice();
                }
            },
            thumbnail.picture, thumbnail.posY,
            fish_id == SHORT_THUMBNAIL_FISH ? SHORT_MASK_HEIGHT : MASK_HEIGHT);
    }
    PlayClickSound();
}

// Works like OnClickFish, but passes only the picture, without a position or mask height, and
// refreshes just the cleaner row.
void Shop::OnClickAddCleanerButton() {
    Thumbnail thumbnail = ThumbnailOf(ContentChild("ButtonCleaner/Image"));
    if (UIManager* ui = UIManager::instance()) {
        engine::Handle<Shop> self = this;
        ui->ShowCleanerConfirmPopup(
            [self] {
                if (self) {
                    self->UpdateCleanerButton();
                }
            },
            thumbnail.picture);
    }
    PlayClickSound();
}

} // namespace game
