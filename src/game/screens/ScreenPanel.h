#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace game {

// What the shop and the options screen share: a panel with its fade group, its "container" that grows
// into view and fits between the safe-area margins, and the scrolled list in the container. Lives on the
// panel object, which the main screen shows and hides; `shown` is the screen's own "is shown" flag,
// cleared when the panel goes while shown.
class ScreenPanel : public engine::Component {
public:
    explicit ScreenPanel(bool& shown) : _shown(shown) {}

    // Found by name when not set: the panel's fade group, its "container" and the scrolled list
    // "container/Scroll View/Viewport/Content".
    engine::Handle<engine::ui::CanvasGroup> cg;
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::ui::RectTransform> containerRT;
    engine::Handle<engine::ui::RectTransform> content;

    // Fits the container between the margins of the screen's new shape.
    void OnScreenRotation();

    void Awake() override;
    void OnDestroy() override;

protected:
    // The object at `path` under the scrolled list, or null.
    [[nodiscard]] engine::GameObject* ContentChild(const std::string& path) const;

    engine::TweenHandle _fade;
    engine::TweenHandle _grow;

private:
    bool& _shown;
    int _rotationId = 0;
};

// Insets the container's bottom edge by the bottom margin and its top edge by the top margin.
void FitBetweenMargins(engine::ui::RectTransform* containerRT);

// Fades `group` from 0 to 1 over 0.2 s; the tween dies with `owner`.
[[nodiscard]] engine::TweenHandle FadeIn(const engine::Handle<engine::ui::CanvasGroup>& group,
                                         const engine::Object& owner);
// Scales `container` from 0.3 to 1 over 0.2 s with a cubic ease-out; the tween dies with `owner`.
[[nodiscard]] engine::TweenHandle GrowIntoView(engine::GameObject& container, const engine::Object& owner);

} // namespace game
