#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {

class RectTransform;

/// A vertical scroll view: dragging moves `content` up and down inside `viewport` (the element itself
/// unless set), never past its ends (content shorter than the viewport stays at the top). Let go while
/// moving, the content glides on and slows down (inertia). The mouse wheel moves it by
/// `scrollSensitivity` canvas units a notch, gliding there over a few frames. Put a Mask on the viewport
/// to clip.
class ScrollRect : public Component, public PointerDownHandler, public DragHandler, public ScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool inertia = true;
    /// Fraction of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    /// Canvas units one notch of the mouse wheel moves the content.
    float scrollSensitivity = 160.0f;

    /// 1 with the content's top at the viewport's top, 0 with its bottom at the viewport's bottom.
    [[nodiscard]] float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float position);
    /// Speed of the content in canvas units per second (positive: moving up).
    [[nodiscard]] float velocity() const { return _velocity; }
    void StopMovement() { _velocity = 0.0f; }

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;

private:
    struct Range {
        float top = 0.0f;    // content's anchored y with its top at the viewport's top
        float bottom = 0.0f; // ... with its bottom at the viewport's bottom (>= top)
    };
    [[nodiscard]] RectTransform* View() const;
    [[nodiscard]] bool ContentRange(Range& range) const;
    [[nodiscard]] bool PointerY(const PointerEvent& event, float& y) const;
    void SetContentY(float y);

    bool _dragging = false;
    float _velocity = 0.0f;
    float _pointerStartY = 0.0f;
    float _contentStartY = 0.0f;
    float _previousY = 0.0f;
    // Where the wheel is taking the content, and whether it still is.
    float _wheelTargetY = 0.0f;
    bool _wheeling = false;
};

} // namespace engine::ui
