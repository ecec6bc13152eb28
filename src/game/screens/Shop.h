#pragma once

#include "engine/core/Object.h"
#include "game/screens/ScreenPanel.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// The shop panel over the tank: one button per fish type, the Easy Cleaner row, the rewarded-video
// button and the gold line. Lives on the panel object, which the main screen shows and hides.
class Shop : public ScreenPanel {
public:
    // The fish type whose thumbnail is clipped lower in the confirmation popup, and the mask heights.
    static constexpr int SHORT_THUMBNAIL_FISH = 34;
    static constexpr float SHORT_MASK_HEIGHT = 116.0f;
    static constexpr float MASK_HEIGHT = 180.0f;
    static constexpr float REWARD_REFRESH_SECONDS = 1.5f;
    // Where the list stands in the container while the container grows.
    static constexpr glm::vec2 LIST_POSITION{0.0f, -200.0f};

    // True while the screen is shown.
    static inline bool isActive = false;

    Shop() : ScreenPanel(isActive) {}

    void OnClickFish(int fish_id);
    void OnClickAddCleanerButton();
    void OnClickReward();
    void UpdateFishPrice();
    void UpdateCleanerButton();
    void UpdateRewardButton();

    // The gold line's format, fetched each time the panel opens.
    std::string userGoldStr;

    // Scene references.
    engine::Handle<engine::ui::Text> userGoldText;
    engine::Handle<engine::ui::Button> rewardBtn;
    engine::Handle<engine::ui::Text> rewardBtnText;
    engine::Handle<engine::ui::Text> BtnBackText;
    engine::Handle<engine::GameObject> cleanerBtn;
    engine::Handle<engine::ui::Text> cleanerBtnText;
    engine::Handle<engine::ui::Text> cleanerBtnPriceText;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowContent();
    void RefreshGoldLine();
};

} // namespace game
