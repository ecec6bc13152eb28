#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine::ui {

/// An axis-aligned rectangle: `min` is the bottom-left corner, `max` the top-right (y up).
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    [[nodiscard]] glm::vec2 size() const { return max - min; }
    [[nodiscard]] float width() const { return max.x - min.x; }
    [[nodiscard]] float height() const { return max.y - min.y; }
    [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Edges included on the bottom-left, excluded on the top-right, so neighbours never share a point.
    [[nodiscard]] bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    /// The overlap of two rectangles; empty (zero size at `min`) when they do not meet.
    [[nodiscard]] Rect Intersect(const Rect& other) const {
        Rect result{glm::max(min, other.min), glm::min(max, other.max)};
        result.max = glm::max(result.max, result.min);
        return result;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine::ui
