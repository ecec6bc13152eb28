#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec4.hpp>

namespace engine::ui {
class Button;
}

namespace game {

// A row of the options screen's fish list: how many fish of one type swim in the tank, with a minus and
// a plus button. The row object is named "fish" followed by the fish type id; its child "Text" shows the
// count. The count is stored at once; the tank follows when the options screen closes.
class FishListRow : public engine::Component {
public:
    // The label colour of a button that cannot be pressed.
    static constexpr glm::vec4 lockedTextColor{1.0f, 1.0f, 1.0f, 80.0f / 255.0f};

    // Read from the row's name ("fish" and the id) when first needed: the options screen may refresh a row
    // before the row itself has woken.
    int fish_id = -1;
    // Scene references; each button has a child "Text".
    engine::Handle<engine::ui::Button> btn_plus;
    engine::Handle<engine::ui::Button> btn_minus;

    void OnClickFishUp();
    void OnClickFishDown();
    void UpdateFishButton();

    void Awake() override;

private:
    int Id();
};

} // namespace game
