#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

#include <functional>

namespace engine::ui {

/// Binds pointer events of an element to functions set by the scene (a picture that is painted by
/// finger binds down, move and up). An empty function ignores its event; the element still takes it.
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerMoveHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    std::function<void(const PointerEvent&)> pointerDown;
    std::function<void(const PointerEvent&)> pointerMove;
    std::function<void(const PointerEvent&)> pointerUp;
    std::function<void(const PointerEvent&)> pointerClick;

    void OnPointerDown(const PointerEvent& event) override { Call(pointerDown, event); }
    void OnPointerMove(const PointerEvent& event) override { Call(pointerMove, event); }
    void OnPointerUp(const PointerEvent& event) override { Call(pointerUp, event); }
    void OnPointerClick(const PointerEvent& event) override { Call(pointerClick, event); }

private:
    static void Call(const std::function<void(const PointerEvent&)>& f, const PointerEvent& event) {
        if (f) {
            f(event);
        }
    }
};

} // namespace engine::ui
