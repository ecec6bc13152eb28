#include "game/screens/ScreenPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UIManager.h"

namespace game {
namespace {

constexpr float FADE_SECONDS = 0.2f;
constexpr float GROW_SECONDS = 0.2f;
constexpr float GROW_FROM = 0.3f;

} // namespace

ScreenPanelParts FindScreenPanelParts(engine::GameObject& panel) {
    ScreenPanelParts parts;
    parts.cg = panel.GetComponent<engine::ui::CanvasGroup>();
    engine::Transform* container = panel.transform().Find("container");
    if (container == nullptr) {
        return parts;
    }
    parts.container = &container->gameObject();
    parts.containerRT = container->gameObject().GetComponent<engine::ui::RectTransform>();
    if (engine::Transform* list = container->Find("Scroll View/Viewport/Content")) {
        parts.content = list->gameObject().GetComponent<engine::ui::RectTransform>();
    }
    return parts;
}

void FitBetweenMargins(engine::ui::RectTransform* containerRT) {
    if (containerRT != nullptr) {
        containerRT->set_offsetMin({containerRT->offsetMin().x, UIManager::bottomMargin});
        containerRT->set_offsetMax({containerRT->offsetMax().x, -UIManager::topMargin});
    }
}

engine::TweenHandle FadeIn(const engine::Handle<engine::ui::CanvasGroup>& group,
                           const engine::Object& owner) {
    if (!group) {
        return {};
    }
    group->alpha = 0.0f;
    return engine::Tweens::Float([group] { return group ? group->alpha : 1.0f; },
                                 [group](float a) {
                                     if (group) {
                                         group->alpha = a;
                                     }
                                 },
                                 1.0f, FADE_SECONDS)
        .SetLink(owner);
}

engine::TweenHandle GrowIntoView(engine::GameObject& container, const engine::Object& owner) {
    container.transform().set_localScale(glm::vec3(GROW_FROM));
    return engine::Tweens::Scale(container.transform(), glm::vec3(1.0f), GROW_SECONDS)
        .SetEase(engine::Ease::OutCubic)
        .SetLink(owner);
}

} // namespace game
