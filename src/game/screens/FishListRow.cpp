/*
 * Turns presses on a row's plus and minus buttons into changes of the stored fish count, then
 * redraws the row from the stored value. The type id is worked out once from the object's name and
 * cached, so the handlers and the refresh work whether or not Awake has run. The fish in the tank
 * are not touched here.
 */
#include "game/screens/FishListRow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/sound/ClickSound.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace game {
namespace {

constexpr glm::vec4 WHITE{1.0f};

void ShowPressable(engine::ui::Button* button, bool pressable) {
    if (button == nullptr) {
        return;
    }
    button->interactable = pressable;
    engine::Transform* label = button->transform().Find("Text");
    if (auto* text = label != nullptr ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) {
        text->set_color(pressable ? WHITE : FishListRow::lockedTextColor);
    }
}

} // namespace

// Skips the first four characters and parses the rest: "fish12" gives 12. A name with no digits
// there, trailing characters or an id outside the fish types is logged and becomes type 0, which
// is cached too, so the error appears once per row.
int FishListRow::Id() {
    if (fish_id >= 0) {
        return fish_id;
    }
    const std::string& name = gameObject().name();
    const char* first = name.data() + std::min<size_t>(4, name.size());
    const char* last = name.data() + name.size();
    int id = 0;
    auto [end, error] = std::from_chars(first, last, id);
    if (error != std::errc() || end != last || id < 0 || id >= DataManager::FISH_TYPE_NUM) {
        engine::Log::Error("FishListRow", engine::Concat("no fish type id in the row name ", name));
        id = 0;
    }
    fish_id = id;
    return fish_id;
}

void FishListRow::Awake() {
    Id();
    if (btn_minus) {
        btn_minus->onClick.push_back([this] { OnClickFishDown(); });
    }
    if (btn_plus) {
        btn_plus->onClick.push_back([this] { OnClickFishUp(); });
    }
}

void FishListRow::OnClickFishUp() {
    DataManager::AddFishNum(Id(), 1);
    UpdateFishButton();
    PlayClickSound();
}

void FishListRow::OnClickFishDown() {
    DataManager::AddFishNum(Id(), -1);
    UpdateFishButton();
    PlayClickSound();
}

void FishListRow::UpdateFishButton() {
    const int n = DataManager::GetFishNum(Id());
    engine::Transform* label = transform().Find("Text");
    if (auto* text = label != nullptr ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) {
        text->set_text(std::to_string(n));
    }
    // Minus locks at zero and plus at the type's maximum, so a maximum of 0 locks both.
    ShowPressable(btn_minus.get(), n > 0);
    ShowPressable(btn_plus.get(), n < DataManager::GetFishMax(Id()));
}

} // namespace game
