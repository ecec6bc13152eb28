#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine::ui {

/// The placement of a canvas element inside its parent's rectangle, in canvas units (y up).
///
/// The anchors are fractions of the parent's rectangle (0,0 its bottom left, 1,1 its top right); the
/// element's own size is the anchors' span plus `sizeDelta`. `anchoredPosition` is where the element's
/// pivot sits relative to the anchors' reference point (the anchors' corners blended by the pivot).
/// Equal anchors pin a fixed-size element to one point of the parent; anchors 0 and 1 stretch it, and
/// `offsetMin` / `offsetMax` are then its margins.
///
/// The game object's Transform supplies the local rotation and scale (about the pivot); the position
/// in the parent comes from this component alone. An element whose parent has no RectTransform is a
/// canvas root: the Canvas on it places it on the screen.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    /// The element's rectangle in its own local units, the pivot at the origin.
    [[nodiscard]] Rect rect() const;
    /// The rectangle of the parent element (the canvas's own rectangle for a top element).
    [[nodiscard]] Rect parentRect() const;
    /// The lower-left and upper-right corners relative to the anchor corners (margins when stretched).
    [[nodiscard]] glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    [[nodiscard]] glm::vec2 offsetMax() const {
        return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
    }
    void set_offsetMin(glm::vec2 offset);
    void set_offsetMax(glm::vec2 offset);
    /// Sets anchors, pivot and position in one call (the common "pin to a corner" case).
    void SetAnchors(glm::vec2 min, glm::vec2 max, glm::vec2 newPivot);
    /// Stretches over the whole parent with the given margins (left, bottom, right, top), in canvas units.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    /// From local units to the parent's local units (pivot of the parent at its origin).
    [[nodiscard]] glm::mat4 localToParent() const;
    /// From local units to screen pixels (origin bottom left), through every parent and the canvas.
    [[nodiscard]] glm::mat4 localToScreen() const;
    /// A screen point in pixels in this element's local units; nothing when the element is turned edge-on.
    [[nodiscard]] bool ScreenToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    /// The pivot's place on the screen in pixels; setting it moves the element there (anchors kept).
    [[nodiscard]] glm::vec2 screenPosition() const;
    void set_screenPosition(glm::vec2 pixels);
    /// The element's rectangle on the screen in pixels (the bounding box when turned).
    [[nodiscard]] Rect screenRect() const;
    /// True when `screenPoint` (pixels) falls inside the element's rectangle.
    [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    /// The RectTransform of the parent object, or nullptr for a canvas root.
    [[nodiscard]] RectTransform* parentRectTransform() const;
    /// The rectangle of this element inside a parent rectangle `parent` (both in their local units).
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    /// The matrix of localToParent for a given parent rectangle.
    [[nodiscard]] glm::mat4 LocalToParentIn(const Rect& parent) const;

private:
    friend class Canvas;
    // A canvas root is placed by its Canvas: from its local units to screen pixels.
    glm::mat4 _rootToScreen{1.0f};
};

/// The point of the plane z = 0 that `toScreen` carries to `screenPoint`; false when the plane is seen
/// edge-on.
bool ScreenToLocal(const glm::mat4& toScreen, glm::vec2 screenPoint, glm::vec2& local);

/// Bounding box of a local rectangle carried to the screen by `toScreen`.
Rect TransformRect(const glm::mat4& toScreen, const Rect& local);

} // namespace engine::ui
