/*
 * Keeps the button column fitted to the canvas. Awake fetches the menu's own rectangle, without
 * which placement returns early. OnEnable and the rotation event joined in Start both lead to
 * OnScreenRotation, which works out the positions afresh from the current size and margins. The
 * event's callback captures this, so the destructor gives the subscription back.
 */
#include "game/screens/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/screens/UIManager.h"
#include "game/sim/TankView.h"

namespace game {

Menu::Menu(MenuParts parts) : _parts(std::move(parts)) {}

Menu::~Menu() {
    // An id of 0 is the initial value, left when Start found no view to join.
    if (ITankView* view = TankView::Current(); view != nullptr && _subscription != 0) {
        view->UnsubscribeScreenRotation(_subscription);
    }
}

void Menu::Awake() {
    _menuRT = GetComponent<engine::ui::RectTransform>();
}

// The controller is made after the canvas it drives, so the menu joins its rotation event when it starts.
void Menu::Start() {
    if (ITankView* view = TankView::Current()) {
        _subscription = view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    }
}

void Menu::OnEnable() {
    OnScreenRotation();
}

void Menu::OnScreenRotation() {
    engine::ui::RectTransform* menu = _menuRT.get();
    if (menu == nullptr) {
        return;
    }
    if (auto* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>()) {
        // The canvas is laid out before the parent's size is read, so the column uses the size
        // after the turn.
        canvas->Layout();
    }
    canvasSize = menu->parentRect().size();
    menu->anchoredPosition = {0.0f,
                              (UIManager::isPortrait ? PORTRAIT_Y : LANDSCAPE_Y) + UIManager::bottomMargin};
    const int cleanupButton = DataManager::CleanupButton();
    if (engine::ui::RectTransform* cleanup = _parts.cleanup.get()) {
        cleanup->gameObject().SetActive(cleanupButton == 2);
    }
    // With a width of 1080 and a right margin of 0 this is 540 - 80 - 40 = 420.
    const float x = canvasSize.x * 0.5f - BUTTON_HALF_WIDTH - EDGE_GAP - UIManager::rightMargin;
    auto place = [x](const engine::Handle<engine::ui::RectTransform>& button, float y) {
        if (engine::ui::RectTransform* rt = button.get()) {
            rt->anchoredPosition = {x, y};
        }
    };
    place(_parts.clock, 0.0f);
    place(_parts.options, ROW);
    place(_parts.shop, 2.0f * ROW);
    if (cleanupButton >= 2) {
        place(_parts.cleanup, 3.0f * ROW);
    }
}

void Menu::ShowNewBadge() {
    if (engine::GameObject* badge = _parts.newBadge.get()) {
        badge->SetActive(true);
    }
}

} // namespace game
