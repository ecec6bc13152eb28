#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace content {

/// A colour from 0xRRGGBB, channels 0..1.
glm::vec3 Hex(std::uint32_t rgb);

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

    /// The finished picture, each channel rounded to 8 bits.
    [[nodiscard]] engine::Image ToImage() const;

private:
    int _width;
    int _height;
    std::vector<glm::vec4> _pixels;
};

} // namespace content
