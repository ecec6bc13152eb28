/*
 * Works out where an element lies from its anchors, pivot, offset and size relative to its
 * parent's rectangle. Local coordinates have their origin at the pivot, so rect() gives the extent
 * around it and the matrices place, turn and scale it. Sizes and matrices are computed by walking
 * up the parents on each call, with nothing cached, so a change higher up shows at once. The walk
 * ends at the first element whose direct parent has no RectTransform, and that root supplies the
 * matrix to the screen.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::ui {

Rect RectTransform::RectIn(const Rect& parent) const {
    // The anchors take a share of the parent and sizeDelta adds to it: full-width anchors in a
    // parent 400 wide with a sizeDelta of -20 give 380, and a pivot of 0.5 puts min.x at -190.
    glm::vec2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
    glm::vec2 min = -pivot * size;
    return {min, min + size};
}

glm::mat4 RectTransform::LocalToParentIn(const Rect& parent) const {
    glm::vec2 anchorLow = parent.min + parent.size() * anchorMin;
    glm::vec2 anchorHigh = parent.min + parent.size() * anchorMax;
    // The pivot picks the point between the two anchors that anchoredPosition is measured from;
    // with equal anchors it is the anchor itself.
    glm::vec2 reference = anchorLow + (anchorHigh - anchorLow) * pivot;
    glm::vec2 place = reference + anchoredPosition;
    const Transform& t = transform();
    // Read from right to left: a point is scaled, then turned, both about the pivot, and then
    // moved to its place in the parent.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(place, 0.0f));
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* parent = transform().parent();
    return parent == nullptr ? nullptr : parent->gameObject().GetComponent<RectTransform>();
}

Rect RectTransform::parentRect() const {
    RectTransform* parent = parentRectTransform();
    return parent == nullptr ? Rect{} : parent->rect();
}

Rect RectTransform::rect() const {
    RectTransform* parent = parentRectTransform();
    // A canvas root keeps the size its Canvas gave it, whatever its anchors say.
    return parent == nullptr ? RectIn(Rect{}) : RectIn(parent->rect());
}

void RectTransform::set_offsetMin(glm::vec2 offset) {
    glm::vec2 change = offset - offsetMin();
    // Moves the lower-left edges and leaves the others still. With a pivot of 0.5 a change of 10
    // shrinks the size by 10 and shifts the pivot by 5, so the left edge moves 10 and the right
    // edge 0.
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void RectTransform::set_offsetMax(glm::vec2 offset) {
    glm::vec2 change = offset - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

// Position and size delta stay as they are, so the element may move or change size on screen.
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max, glm::vec2 newPivot) {
    anchorMin = min;
    anchorMax = max;
    pivot = newPivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    set_offsetMin({left, bottom});
    // Right and top are insets, so they count negatively from the upper-right anchor: insets of 10
    // on all sides end in a sizeDelta of -20.
    set_offsetMax({-right, -top});
}

glm::mat4 RectTransform::localToParent() const {
    RectTransform* parent = parentRectTransform();
    return parent == nullptr ? glm::mat4(1.0f) : LocalToParentIn(parent->rect());
}

glm::mat4 RectTransform::localToScreen() const {
    RectTransform* parent = parentRectTransform();
    if (parent == nullptr) {
        return _rootToScreen;
    }
    return parent->localToScreen() * LocalToParentIn(parent->rect());
}

bool RectTransform::ScreenToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    return ui::ScreenToLocal(localToScreen(), screenPoint, local);
}

bool ScreenToLocal(const glm::mat4& toScreen, glm::vec2 screenPoint, glm::vec2& local) {
    // Solve the 2D part: the element's plane is z = 0 in its local units.
    glm::vec2 ax(toScreen[0]);
    glm::vec2 ay(toScreen[1]);
    glm::vec2 origin(toScreen[3]);
    // The determinant is the area the two axes span. With axes (2, 0) and (0, 2) and origin (100,
    // 50), the point (110, 54) gives d = (10, 4), det = 4 and local = (5, 2).
    float det = ax.x * ay.y - ax.y * ay.x;
    // An element scaled to nothing or turned edge-on has no inverse; local is then left unwritten,
    // so callers must check the result.
    if (std::abs(det) < 1e-12f) {
        return false;
    }
    glm::vec2 d = screenPoint - origin;
    local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
    return true;
}

glm::vec2 RectTransform::screenPosition() const {
    return glm::vec2(localToScreen()[3]);
}

void RectTransform::set_screenPosition(glm::vec2 pixels) {
    RectTransform* parent = parentRectTransform();
    if (parent == nullptr) {
        return;
    }
    glm::vec2 inParent;
    if (!parent->ScreenToLocal(pixels, inParent)) {
        return;
    }
    glm::vec2 now(LocalToParentIn(parent->rect())[3]);
    // Shifts by the difference in the parent's units, which needs no knowledge of the anchors. A
    // root, or a parent that cannot be inverted, leaves the position unchanged.
    anchoredPosition += inParent - now;
}

Rect TransformRect(const glm::mat4& toScreen, const Rect& local) {
    // All four corners are needed, since under a rotation any of them can be the outermost.
    glm::vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    Rect box{glm::vec2(toScreen * glm::vec4(corners[0], 0.0f, 1.0f)), {}};
    box.max = box.min;
    for (int i = 1; i < 4; ++i) {
        glm::vec2 p(toScreen * glm::vec4(corners[i], 0.0f, 1.0f));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

Rect RectTransform::screenRect() const {
    return TransformRect(localToScreen(), rect());
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    // Tested in local units, so a turned element is hit by its true shape and not by its bounding
    // box.
    return ScreenToLocal(screenPoint, local) && rect().Contains(local);
}

} // namespace engine::ui
