#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace game {

// The parts of the menu that the scene builds.
struct MenuParts {
    engine::Handle<engine::GameObject> newBadge;
    engine::Handle<engine::ui::RectTransform> clock;
    engine::Handle<engine::ui::RectTransform> options;
    engine::Handle<engine::ui::RectTransform> shop;
    engine::Handle<engine::ui::RectTransform> cleanup;
};

// The main screen's menu: one column of buttons at the right edge, from the lowest clock, options, shop
// and (once bought) cleanup, placed from the orientation and the safe-area margins after every turn.
class Menu : public engine::Component {
public:
    static constexpr float PORTRAIT_Y = 280.0f;
    static constexpr float LANDSCAPE_Y = 260.0f;
    static constexpr float BUTTON_HALF_WIDTH = 80.0f;
    static constexpr float EDGE_GAP = 40.0f;
    static constexpr float ROW = 180.0f;

    explicit Menu(MenuParts parts);
    ~Menu() override;

    // Places the menu and its buttons; also runs each time the menu is shown.
    void OnScreenRotation();
    // Marks a newly added button.
    void ShowNewBadge();

    // Size of the menu's parent rectangle at the last placement.
    glm::vec2 canvasSize{0.0f};

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    MenuParts _parts;
    engine::Handle<engine::ui::RectTransform> _menuRT;
    int _subscription = 0;
};

} // namespace game
