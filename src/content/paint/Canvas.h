#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace content {

/// A colour from 0xRRGGBB, channels 0..1.
glm::vec3 Hex(std::uint32_t rgb);

/// A rounded shape for `Canvas::FillBody`: a soft-edged ellipse turned by `angle`, shaded as if it
/// bulged toward the viewer and the light came from `light`. Sizes and positions are in pixels.
struct Body {
    glm::vec2 centre{0.0f};
    glm::vec2 radius{1.0f}; ///< along the turned x and y axes
    float angle = 0.0f;     ///< radians, turning x toward y (clockwise on the picture)
    glm::vec3 colour{1.0f};
    float alpha = 1.0f;
    float softness = 1.0f;          ///< width of the edge's fade
    float relief = 0.4f;            ///< 0 paints flat; the lit side gets colour * (1 + relief)
    glm::vec2 light{-0.3f, -0.95f}; ///< toward the light, y down the picture (here: above, a bit left)
};

/// A picture being painted: RGBA floats 0..1, rows from the top down. Painting in floats keeps soft
/// layers from banding; `ToImage` rounds once at the end.
class Canvas {
public:
    Canvas(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] glm::vec4& at(int x, int y) { return _pixels[static_cast<size_t>(y) * _width + x]; }
    [[nodiscard]] const glm::vec4& at(int x, int y) const {
        return _pixels[static_cast<size_t>(y) * _width + x];
    }

    /// Lays `colour` over the pixel with coverage `alpha` (0..1); the pixel's own alpha is kept.
    void Blend(int x, int y, glm::vec3 colour, float alpha);
    /// A soft-edged ellipse centred at (cx, cy) in pixels; `softness` is the width of the fade in pixels.
    void FillEllipse(float cx, float cy, float rx, float ry, glm::vec3 colour, float alpha, float softness);
    /// Paints a shaded, turned ellipse (see `Body`).
    void FillBody(const Body& body);

    /// The finished picture, each channel rounded to 8 bits.
    [[nodiscard]] engine::Image ToImage() const;

private:
    int _width;
    int _height;
    std::vector<glm::vec4> _pixels;
};

} // namespace content
