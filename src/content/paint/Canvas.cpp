#include "content/paint/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace content {

glm::vec3 Hex(std::uint32_t rgb) {
    return glm::vec3(static_cast<float>((rgb >> 16) & 0xff), static_cast<float>((rgb >> 8) & 0xff),
                     static_cast<float>(rgb & 0xff)) /
           255.0f;
}

Canvas::Canvas(int width, int height, glm::vec4 fill)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill) {}

void Canvas::Blend(int x, int y, glm::vec3 colour, float alpha) {
    glm::vec4& p = at(x, y);
    p = glm::vec4(glm::mix(glm::vec3(p), colour, std::clamp(alpha, 0.0f, 1.0f)), p.a);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, glm::vec3 colour, float alpha,
                         float softness) {
    int x0 = std::max(0, static_cast<int>(std::floor(cx - rx - softness)));
    int x1 = std::min(_width - 1, static_cast<int>(std::ceil(cx + rx + softness)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ry - softness)));
    int y1 = std::min(_height - 1, static_cast<int>(std::ceil(cy + ry + softness)));
    float r = std::max(1.0f, std::min(rx, ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            // Distance outside the rim, in pixels, measured along the shorter radius.
            float outside = (std::sqrt(dx * dx + dy * dy) - 1.0f) * r;
            float cover = std::clamp(0.5f - outside / std::max(softness, 0.5f), 0.0f, 1.0f);
            if (cover > 0.0f) {
                Blend(x, y, colour, alpha * cover);
            }
        }
    }
}

void Canvas::FillBody(const Body& body) {
    const float c = std::cos(body.angle);
    const float s = std::sin(body.angle);
    const float r = std::max(1.0f, std::min(body.radius.x, body.radius.y));
    // The fade runs out where the distance past the rim, measured along the shorter radius, reaches
    // half the softness; along the longer radius that lies proportionally farther out.
    const float reach = std::max(body.radius.x, body.radius.y) * (1.0f + 0.5f * body.softness / r) + 1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(body.centre.x - reach)));
    const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(body.centre.x + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(body.centre.y - reach)));
    const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(body.centre.y + reach)));
    const glm::vec2 light = glm::normalize(body.light);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 d(static_cast<float>(x) + 0.5f - body.centre.x,
                              static_cast<float>(y) + 0.5f - body.centre.y);
            // The pixel in the body's own axes, scaled so the rim lies at length 1.
            const glm::vec2 local((d.x * c + d.y * s) / body.radius.x, (-d.x * s + d.y * c) / body.radius.y);
            const float length = std::sqrt(local.x * local.x + local.y * local.y);
            const float cover =
                std::clamp(0.5f - (length - 1.0f) * r / std::max(body.softness, 0.5f), 0.0f, 1.0f);
            if (cover <= 0.0f) {
                continue;
            }
            // The slope of a dome over the ellipse, back in picture axes, against the light.
            const glm::vec2 slope(local.x * c - local.y * s, local.x * s + local.y * c);
            const float lit = std::clamp(glm::dot(slope, light), -1.0f, 1.0f);
            Blend(x, y, body.colour * (1.0f + body.relief * lit), body.alpha * cover);
        }
    }
}

engine::Image Canvas::ToImage() const {
    engine::Image image{_width, _height, std::vector<std::uint8_t>(_pixels.size() * 4)};
    for (size_t i = 0; i < _pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            float v = std::clamp(_pixels[i][c], 0.0f, 1.0f);
            // v is never negative, so adding a half and truncating rounds to the nearest step.
            image.rgba[i * 4 + c] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
        }
    }
    return image;
}

} // namespace content
