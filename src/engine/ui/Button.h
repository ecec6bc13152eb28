#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

#include <functional>
#include <glm/vec4.hpp>
#include <vector>

namespace engine::ui {

class Graphic;

/// A pressable element: clicked when the pointer goes down and comes up on it (and no drag took the
/// press away). While pressed, or when it cannot be pressed, its target graphic is tinted (the tint
/// multiplies the graphic's own colour, so a label keeps the colour code gives it).
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    /// Listeners, called in order on each click while the button is interactable.
    std::vector<std::function<void()>> onClick;
    /// False: the button ignores the pointer and shows disabledColor.
    bool interactable = true;
    /// The graphic that shows the button's state (its background); may be empty.
    Handle<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable itself and inside fade groups that allow interaction.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isPressed() const { return _pressed; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    void ShowState();
    bool _pressed = false;
};

} // namespace engine::ui
