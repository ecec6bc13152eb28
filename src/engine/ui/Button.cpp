#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Button::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
    ShowState();
}

bool Button::IsInteractable() const {
    return interactable && IsInteractableInGroups(gameObject());
}

void Button::ShowState() {
    if (Graphic* graphic = targetGraphic.get()) {
        graphic->tint = !IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor;
    }
}

// Interactability can change from outside (a fade group above), so the look is checked each frame.
void Button::LateUpdate() {
    ShowState();
}

void Button::OnDisable() {
    _pressed = false;
    ShowState();
}

void Button::OnPointerDown(const PointerEvent& event) {
    (void)event;
    _pressed = IsInteractable();
    ShowState();
}

void Button::OnPointerUp(const PointerEvent& event) {
    (void)event;
    _pressed = false;
    ShowState();
}

void Button::OnPointerClick(const PointerEvent& event) {
    (void)event;
    if (!IsInteractable()) {
        return;
    }
    // A listener may add or remove listeners: call a snapshot.
    std::vector<std::function<void()>> listeners = onClick;
    for (const auto& listener : listeners) {
        if (listener) {
            listener();
        }
    }
}

} // namespace engine::ui
