#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

/// What a pointer event carries. Positions in screen pixels, origin at the bottom left.
struct PointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f}; ///< where the pointer went down
    glm::vec2 delta{0.0f};         ///< movement since the previous event of this press
    glm::vec2 scrollDelta{0.0f};   ///< wheel notches of a scroll event (y positive: away from the user)
};

// Interfaces a component implements to hear the pointer. The event system looks for them from the
// element under the pointer up through its parents; the first object that has one gets the event (all
// of that object's components with the interface). Called from the frame's input phase, before Update.

/// The pointer went down on this element.
class PointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEvent& event) = 0;

protected:
    ~PointerDownHandler() = default;
};

/// The pointer that went down on this element came up (anywhere).
class PointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEvent& event) = 0;

protected:
    ~PointerUpHandler() = default;
};

/// The pointer went down and came up on this element, and no drag took the press away in between.
class PointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEvent& event) = 0;

protected:
    ~PointerClickHandler() = default;
};

/// The pointer that went down on this element moved, every frame it moves while held.
class PointerMoveHandler {
public:
    virtual void OnPointerMove(const PointerEvent& event) = 0;

protected:
    ~PointerMoveHandler() = default;
};

/// A press on this element (or a child) moved further than the drag threshold: a drag. A drag that
/// starts takes the press away from the element that had it (a button inside a scroll view lets go).
class DragHandler {
public:
    virtual void OnBeginDrag(const PointerEvent& event) = 0;
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& event) = 0;

protected:
    ~DragHandler() = default;
};

/// The mouse wheel turned while the pointer was over this element (or a child).
class ScrollHandler {
public:
    virtual void OnScroll(const PointerEvent& event) = 0;

protected:
    ~ScrollHandler() = default;
};

/// This element became the selected one (a press on it) or stopped being it (a press elsewhere).
class SelectHandler {
public:
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;

protected:
    ~SelectHandler() = default;
};

} // namespace engine::ui
