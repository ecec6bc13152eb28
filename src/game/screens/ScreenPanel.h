#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <string_view>

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace game {

// What the shop and the options screen share: a panel with its fade group, its "container" that grows
// into view and fits between the safe-area margins, and the scrolled list in the container.
struct ScreenPanelParts {
    engine::Handle<engine::ui::CanvasGroup> cg;
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::ui::RectTransform> containerRT;
    engine::Handle<engine::ui::RectTransform> content;
};

// Finds the parts by their names on and under `panel`: its own fade group, "container" and
// "container/Scroll View/Viewport/Content".
[[nodiscard]] ScreenPanelParts FindScreenPanelParts(engine::GameObject& panel);

// Insets the container's bottom edge by the bottom margin and its top edge by the top margin.
void FitBetweenMargins(engine::ui::RectTransform* containerRT);

// Fades `group` from 0 to 1 over 0.2 s; the tween dies with `owner`.
[[nodiscard]] engine::TweenHandle FadeIn(const engine::Handle<engine::ui::CanvasGroup>& group,
                                         const engine::Object& owner);
// Scales `container` from 0.3 to 1 over 0.2 s with a cubic ease-out; the tween dies with `owner`.
[[nodiscard]] engine::TweenHandle GrowIntoView(engine::GameObject& container, const engine::Object& owner);

} // namespace game
