#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/screens/PopupWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Texture;
} // namespace engine

namespace game {

// The main screen controller. Only the face the shop and the options screen call exists so far: the
// screen switches show and hide the two panels, and the layout values keep their first-run values.
class UIManager : public engine::Component {
public:
    UIManager();
    ~UIManager() override;
    [[nodiscard]] static UIManager* instance() { return _instance; }

    static inline float topMargin = 0.0f;
    static inline float bottomMargin = 0.0f;

    engine::Handle<engine::GameObject> shopPanel;
    engine::Handle<engine::GameObject> optionsPanel;

    void OnClickShop(bool byUser);
    void OnClickShopClose(bool byUser);
    void OnClickOptions(bool byUser);
    void OnClickOptionsClose(bool byUser);
    void SetMouseDownTime() {}
    void OnLanguageChanged() {}
    void ShowMessage(const std::string& message, float delay, float windowHeight,
                     PopupWindow::EndCallback end_callback);

    // The two purchase confirmations the shop's buttons start; `callback` runs after a purchase.
    void ShowPurchaseConfirmPopup(int fish_id, std::function<void()> callback,
                                  std::shared_ptr<const engine::Texture> thumbnail, float posY,
                                  float maskHeight);
    void ShowCleanerConfirmPopup(std::function<void()> callback,
                                 std::shared_ptr<const engine::Texture> thumbnail);

private:
    static inline UIManager* _instance = nullptr;
};

} // namespace game
