#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace icon {

/// The side of the square the icon is drawn in, in its own units (the SVG's view box).
inline constexpr float ICON_UNITS = 512.0f;

/// A fill that runs from `top` at y = `y0` to `bottom` at y = `y1` (icon units, y down); one colour when
/// both are the same. Colours are straight (not premultiplied) RGBA from 0 to 1.
struct Paint {
    glm::vec4 top{1.0f};
    glm::vec4 bottom{1.0f};
    float y0 = 0.0f;
    float y1 = ICON_UNITS;

    [[nodiscard]] glm::vec4 At(float y) const {
        const float t = y1 > y0 ? glm::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return glm::mix(top, bottom, t);
    }
};

/// One filled outline of the icon: a closed polygon filled by the even-odd rule, optionally clipped to
/// the water (the inside of the tank's glass).
struct Shape {
    std::vector<glm::vec2> outline;
    Paint paint;
    bool inWater = false;
};

/// The icon as shapes painted in order, back to front, and the outline of the water that clips them.
struct Icon {
    std::vector<glm::vec2> water;
    std::vector<Shape> shapes;
};

} // namespace icon
