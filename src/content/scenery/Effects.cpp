#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"
#include "content/scenery/Scenery.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

// The small scenery pictures: sand floor, light shaft, ripple normal map, bubble.

namespace content {

engine::Image PaintSandFloor(int size) {
    Canvas canvas(size, size);
    const int period = 8;
    float cell = static_cast<float>(period) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) * cell;
            float v = static_cast<float>(y) * cell;
            // Every layer repeats on the picture's edge, so the floor tiles without seams.
            float dunes = Fbm(u, v, 11u, 3, period);
            float grain = 0.5f * (Hash01(x, y, 12u) + ValueNoise(u * 64.0f, v * 64.0f, 14u, period * 64));
            float pebbles = Fbm(u * 4.0f, v * 4.0f, 13u, 2, period * 4);
            glm::vec3 c = glm::mix(Hex(0xb89e78), Hex(0xe4d2b0), dunes);
            c *= 0.88f + 0.24f * grain;
            c = glm::mix(c, Hex(0x8a7860), 0.35f * glm::smoothstep(0.7f, 0.8f, pebbles));
            canvas.at(x, y) = glm::vec4(c, 1.0f);
        }
    }
    return canvas.ToImage();
}

engine::Image PaintSunShaft(int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // The shaft widens downward; faint streaks inside keep it from looking like a gradient.
            float half = 0.22f + 0.2f * v;
            float across = std::abs(u - 0.5f) / half;
            float body = std::exp(-across * across * 2.5f);
            float streaks = 0.75f + 0.25f * ValueNoise(u * 14.0f, v * 1.5f, 21u);
            float fade = glm::smoothstep(0.0f, 0.08f, v) * (1.0f - glm::smoothstep(0.35f, 1.0f, v));
            canvas.at(x, y) =
                glm::vec4(1.0f, 0.98f, 0.9f, std::clamp(body * streaks * fade * 0.8f, 0.0f, 1.0f));
        }
    }
    return canvas.ToImage();
}

engine::Image PaintDistortionNormalMap(int size) {
    const int period = 4;
    float cell = static_cast<float>(period) / static_cast<float>(size);
    auto height = [&](int x, int y) {
        int wx = (x % size + size) % size;
        int wy = (y % size + size) % size;
        return Fbm(static_cast<float>(wx) * cell, static_cast<float>(wy) * cell, 31u, 3, period, 0.45f);
    };
    std::vector<float> field(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            field[static_cast<size_t>(y) * size + x] = height(x, y);
        }
    }
    auto at = [&](int x, int y) {
        return field[static_cast<size_t>((y % size + size) % size) * size + (x % size + size) % size];
    };
    Canvas canvas(size, size);
    // Slopes per pixel shrink as the map grows; scaling keeps the ripples equally gentle at any size.
    const float strength = 6.0f * static_cast<float>(size) / 256.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Central differences that wrap around, so the right edge's slope matches the left's.
            float dx = (at(x + 1, y) - at(x - 1, y)) * strength;
            float dy = (at(x, y + 1) - at(x, y - 1)) * strength;
            glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
            canvas.at(x, y) = glm::vec4(n * 0.5f + 0.5f, 1.0f);
        }
    }
    return canvas.ToImage();
}

engine::Image PaintBubble(int size) {
    Canvas canvas(size, size);
    float r = 0.5f * static_cast<float>(size) - 1.5f;
    float c = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - c) / r;
            float dy = (static_cast<float>(y) + 0.5f - c) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float inside = 1.0f - glm::smoothstep(0.96f, 1.0f, d);
            float ring = glm::smoothstep(0.6f, 0.97f, d) * inside;
            float glint = std::exp(-((dx + 0.35f) * (dx + 0.35f) + (dy + 0.4f) * (dy + 0.4f)) * 30.0f);
            float alpha = std::clamp(0.08f * inside + 0.55f * ring * ring + 0.9f * glint, 0.0f, 1.0f);
            canvas.at(x, y) =
                glm::vec4(glm::mix(glm::vec3(0.8f, 0.92f, 1.0f), glm::vec3(1.0f), glint), alpha);
        }
    }
    return canvas.ToImage();
}

} // namespace content
