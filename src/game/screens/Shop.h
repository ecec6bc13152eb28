#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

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
class Shop : public engine::Component {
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
    // Found by name when not set: the panel's fade group, its "container" and the scrolled list
    // "container/Scroll View/Viewport/Content".
    engine::Handle<engine::ui::CanvasGroup> cg;
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::ui::RectTransform> containerRT;
    engine::Handle<engine::ui::RectTransform> content;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnScreenRotation();
    void ShowContent();
    void RefreshGoldLine();
    [[nodiscard]] engine::GameObject* ContentChild(const std::string& path) const;

    int _rotationId = 0;
    engine::TweenHandle _fade;
    engine::TweenHandle _grow;
};

} // namespace game
