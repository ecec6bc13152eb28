#pragma once

#include "content/paint/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace content {

/// A cubic curve in picture pixels, from `from` to `to`, bent toward the two control points.
struct Curve {
    glm::vec2 from{0.0f};
    glm::vec2 control1{0.0f};
    glm::vec2 control2{0.0f};
    glm::vec2 to{0.0f};

    [[nodiscard]] glm::vec2 At(float s) const {
        const float r = 1.0f - s;
        return r * r * r * from + 3.0f * r * r * s * control1 + 3.0f * r * s * s * control2 + s * s * s * to;
    }
    [[nodiscard]] float Length() const {
        return glm::distance(from, control1) + glm::distance(control1, control2) +
               glm::distance(control2, to);
    }
};

/// Paints a brush stroke along `curve`: round dabs close enough to merge into one smooth band, each
/// `radiusAt(s)` pixels wide at the fraction `s` (0 at `from`, 1 at `to`). Every covered pixel takes
/// `colourAt(s, across, x, y)`, where `across` runs from -1 on the stroke's left edge (seen walking
/// from `from` to `to`) to 1 on its right; later dabs paint over earlier ones.
template <typename RadiusAt, typename ColourAt>
void PaintStroke(Canvas& canvas, const Curve& curve, RadiusAt radiusAt, ColourAt colourAt) {
    const float length = std::max(curve.Length(), 1.0f);
    float s = 0.0f;
    while (s <= 1.0f) {
        const float radius = radiusAt(s);
        const glm::vec2 centre = curve.At(s);
        const glm::vec2 ahead = curve.At(std::min(s + 0.01f, 1.0f)) - curve.At(std::max(s - 0.01f, 0.0f));
        const glm::vec2 along = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec2(0.0f, -1.0f);
        const glm::vec2 right(-along.y, along.x);
        if (radius > 0.05f) {
            const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius - 1.0f)));
            const int x1 =
                std::min(canvas.width() - 1, static_cast<int>(std::ceil(centre.x + radius + 1.0f)));
            const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius - 1.0f)));
            const int y1 =
                std::min(canvas.height() - 1, static_cast<int>(std::ceil(centre.y + radius + 1.0f)));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 d =
                        glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre;
                    const float cover = std::clamp(radius + 0.5f - glm::length(d), 0.0f, 1.0f);
                    if (cover > 0.0f) {
                        const float across = std::clamp(glm::dot(d, right) / radius, -1.0f, 1.0f);
                        canvas.Blend(x, y, colourAt(s, across, x, y), cover);
                    }
                }
            }
        }
        // Dabs a third of a radius apart (at least half a pixel) leave no ridges along the edge.
        s += std::max(0.5f, radius * 0.35f) / length;
    }
}

} // namespace content
