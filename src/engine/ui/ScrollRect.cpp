#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine::ui {
namespace {

// How fast the measured speed follows the drag: about a tenth of a second.
constexpr float VELOCITY_FOLLOW = 10.0f;
// Below this speed (canvas units per second) gliding stops.
constexpr float MIN_VELOCITY = 1.0f;
// How fast the content follows a turn of the wheel: most of the way in a tenth of a second, so a notch
// reads as a short glide rather than a jump.
constexpr float WHEEL_FOLLOW = 20.0f;
// Closer than this (canvas units) to where the wheel sends it, the content is there.
constexpr float WHEEL_ARRIVED = 0.5f;

} // namespace

RectTransform* ScrollRect::View() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

bool ScrollRect::ContentRange(Range& range) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    RectTransform* parent = c != nullptr ? c->parentRectTransform() : nullptr;
    if (c == nullptr || v == nullptr || parent == nullptr) {
        return false;
    }
    // Work on the screen, then turn pixels into the units the content moves in.
    Rect contentRect = c->screenRect();
    Rect viewRect = v->screenRect();
    float pixelsPerUnit = glm::length(glm::vec2(parent->localToScreen()[1]));
    if (pixelsPerUnit <= 0.0f) {
        return false;
    }
    float toTop = (viewRect.max.y - contentRect.max.y) / pixelsPerUnit;
    float toBottom = (viewRect.min.y - contentRect.min.y) / pixelsPerUnit;
    range.top = c->anchoredPosition.y + toTop;
    range.bottom = std::max(range.top, c->anchoredPosition.y + toBottom);
    return true;
}

float ScrollRect::verticalNormalizedPosition() const {
    Range range;
    if (!ContentRange(range) || range.bottom <= range.top) {
        return 1.0f;
    }
    return 1.0f - (content->anchoredPosition.y - range.top) / (range.bottom - range.top);
}

void ScrollRect::set_verticalNormalizedPosition(float position) {
    Range range;
    if (!ContentRange(range)) {
        return;
    }
    SetContentY(range.top + (1.0f - std::clamp(position, 0.0f, 1.0f)) * (range.bottom - range.top));
    _velocity = 0.0f;
}

void ScrollRect::SetContentY(float y) {
    Range range;
    if (!ContentRange(range)) {
        return;
    }
    float clamped = std::clamp(y, range.top, range.bottom);
    if (clamped != y) {
        _velocity = 0.0f;
    }
    content->anchoredPosition.y = clamped;
}

bool ScrollRect::PointerY(const PointerEvent& event, float& y) const {
    RectTransform* parent = content ? content->parentRectTransform() : nullptr;
    glm::vec2 local;
    if (parent == nullptr || !parent->ScreenToLocal(event.position, local)) {
        return false;
    }
    y = local.y;
    return true;
}

void ScrollRect::OnPointerDown(const PointerEvent& event) {
    (void)event;
    _velocity = 0.0f;
    _wheeling = false;
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
    // The drag begins some pixels after the press: measure from the press so the content stays under
    // the finger.
    PointerEvent atPress = event;
    atPress.position = event.pressPosition;
    if (!content || !PointerY(atPress, _pointerStartY)) {
        return;
    }
    _dragging = true;
    _wheeling = false;
    _velocity = 0.0f;
    _contentStartY = _previousY = content->anchoredPosition.y;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    float y = 0.0f;
    if (!_dragging || !content || !PointerY(event, y)) {
        return;
    }
    SetContentY(_contentStartY + (y - _pointerStartY));
}

void ScrollRect::OnEndDrag(const PointerEvent& event) {
    (void)event;
    _dragging = false;
}

void ScrollRect::OnScroll(const PointerEvent& event) {
    Range range;
    if (_dragging || !content || !ContentRange(range)) {
        return;
    }
    // Notches turned in quick succession add up from where the last one was heading.
    float from = _wheeling ? _wheelTargetY : content->anchoredPosition.y;
    _wheelTargetY = std::clamp(from - event.scrollDelta.y * scrollSensitivity, range.top, range.bottom);
    _wheeling = true;
    _velocity = 0.0f;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _wheeling = false;
    _velocity = 0.0f;
}

void ScrollRect::LateUpdate() {
    float dt = Time::deltaTime();
    if (!content || dt <= 0.0f) {
        return;
    }
    float y = content->anchoredPosition.y;
    if (_dragging) {
        float measured = (y - _previousY) / dt;
        _velocity += (measured - _velocity) * std::min(1.0f, dt * VELOCITY_FOLLOW);
    } else if (_wheeling) {
        float step = (_wheelTargetY - y) * std::min(1.0f, dt * WHEEL_FOLLOW);
        bool arrived = std::abs(_wheelTargetY - y - step) < WHEEL_ARRIVED;
        SetContentY(arrived ? _wheelTargetY : y + step);
        _wheeling = !arrived;
    } else if (inertia && _velocity != 0.0f) {
        _velocity *= std::pow(decelerationRate, dt);
        if (std::abs(_velocity) < MIN_VELOCITY) {
            _velocity = 0.0f;
        }
        SetContentY(y + _velocity * dt);
    } else {
        _velocity = 0.0f;
    }
    _previousY = content->anchoredPosition.y;
}

} // namespace engine::ui
