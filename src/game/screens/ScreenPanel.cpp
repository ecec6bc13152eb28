/*
 * Shared base of the panels that open over the tank. Awake resolves the scene references and joins
 * the rotation event, OnScreenRotation refits the container, and OnDestroy leaves the event. The
 * free functions do the fitting and the opening animation; they hand back tween handles so that
 * the caller can end a running animation before starting the next.
 */
#include "game/screens/ScreenPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UIManager.h"
#include "game/sim/TankView.h"

namespace game {
namespace {

constexpr float FADE_SECONDS = 0.2f;
constexpr float GROW_SECONDS = 0.2f;
constexpr float GROW_FROM = 0.3f;

} // namespace

void ScreenPanel::Awake() {
    // The lookup is skipped when the group was assigned beforehand; in that case container and
    // content must have been assigned too.
    if (!cg) {
        cg = GetComponent<engine::ui::CanvasGroup>();
        if (engine::Transform* found = transform().Find("container")) {
            container = &found->gameObject();
            containerRT = found->gameObject().GetComponent<engine::ui::RectTransform>();
            if (engine::Transform* list = found->Find("Scroll View/Viewport/Content")) {
                content = list->gameObject().GetComponent<engine::ui::RectTransform>();
            }
        }
    }
    if (ITankView* view = TankView::Current()) {
        _rotationId = view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    }
}

void ScreenPanel::OnDestroy() {
    if (ITankView* view = TankView::Current()) {
        view->UnsubscribeScreenRotation(_rotationId);
    }
    // The flag is cleared just for a panel destroyed while showing; a hidden one leaves it
    // untouched.
    if (isActiveAndEnabled()) {
        _shown = false;
    }
}

void ScreenPanel::OnScreenRotation() {
    FitBetweenMargins(containerRT.get());
}

engine::GameObject* ScreenPanel::ContentChild(const std::string& path) const {
    // The path is relative to the scrolled content, as in "faq/Button/Text". Unset content or an
    // unknown path gives null.
    engine::Transform* found = content ? content->transform().Find(path) : nullptr;
    return found != nullptr ? &found->gameObject() : nullptr;
}

void FitBetweenMargins(engine::ui::RectTransform* containerRT) {
    if (containerRT != nullptr) {
        // Only the vertical offsets change. Margins of 50 below and 80 above give 50 and -80; the
        // upper one is negative because it points down from the top anchor.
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
    // If the group is gone the getter reports 1, the end value, and the setter does nothing.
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
    // Set at once, so the first frame already shows the small size and not a flash of the full
    // one.
    container.transform().set_localScale(glm::vec3(GROW_FROM));
    return engine::Tweens::Scale(container.transform(), glm::vec3(1.0f), GROW_SECONDS)
        .SetEase(engine::Ease::OutCubic)
        .SetLink(owner);
}

} // namespace game
