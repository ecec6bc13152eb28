#include "content/moss/MossArt.h"

#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>
#include <numbers>
#include <vector>

namespace content {
namespace {

constexpr std::uint32_t DRIFT_SEED = 0x6d055a1u;
constexpr std::uint32_t MOTTLE_SEED = 0x6d055a2u;
constexpr std::uint32_t GRAIN_SEED = 0x6d055a3u;
constexpr std::uint32_t TINT_SEED = 0x6d055a4u;
constexpr std::uint32_t COLONY_SEED = 0x6d055a5u;
constexpr std::uint32_t RAG_SEED = 0x6d055a6u;
constexpr std::uint32_t DENSITY_SEED = 0x6d055a7u;

// Colours of the film: young green growth, older brown diatoms, and the dark green of the colonies.
const glm::vec3 FRESH = Hex(0x6a8a34);
const glm::vec3 OLD = Hex(0x7d6c3a);
const glm::vec3 COLONY = Hex(0x3f6a26);
const glm::vec3 COLONY_LIT = Hex(0xa6c868);

// Premultiplied colour laid over premultiplied colour.
glm::vec4 Over(glm::vec4 top, glm::vec4 below) {
    return top + below * (1.0f - top.a);
}

// Writes premultiplied colours as straight 8-bit RGBA.
void ToBytes(const glm::vec4* premultiplied, size_t count, std::uint8_t* rgba) {
    for (size_t i = 0; i < count; ++i) {
        const glm::vec4 p = premultiplied[i];
        const glm::vec3 colour = p.a > 1e-5f ? glm::vec3(p) / p.a : MOSS_CLEAR_COLOUR;
        const glm::vec4 straight = glm::clamp(glm::vec4(colour, p.a), 0.0f, 1.0f);
        for (int c = 0; c < 4; ++c) {
            rgba[i * 4 + static_cast<size_t>(c)] = static_cast<std::uint8_t>(straight[c] * 255.0f + 0.5f);
        }
    }
}

engine::Image ToImage(const std::vector<glm::vec4>& premultiplied, int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    ToBytes(premultiplied.data(), premultiplied.size(), image.rgba.data());
    return image;
}

// The film: thick drifts a third of the glass across, mottling, and a fine grain so that it never reads
// as a flat tint.
glm::vec4 Film(float x, float y) {
    const float drift = Fbm(x / 170.0f, y / 170.0f, DRIFT_SEED, 4);
    const float mottle = Fbm(x / 38.0f, y / 38.0f, MOTTLE_SEED, 4);
    const float grain = Fbm(x / 5.0f, y / 5.0f, GRAIN_SEED, 2);
    const float tint = Fbm(x / 260.0f, y / 260.0f, TINT_SEED, 3);
    const float density = std::clamp(0.45f + 0.9f * (drift - 0.5f) + 0.55f * (mottle - 0.5f), 0.0f, 1.0f);
    const float alpha = std::clamp(0.34f + 0.46f * density + 0.2f * (grain - 0.5f), 0.22f, 0.84f);
    glm::vec3 colour = glm::mix(FRESH, OLD, glm::smoothstep(0.35f, 0.7f, tint));
    // Thick film is darker: light passes through more of it.
    colour *= 1.08f - 0.32f * density + 0.12f * (grain - 0.5f);
    return {colour * alpha, alpha};
}

struct Colony {
    glm::vec2 centre;
    float radius;
    float strength;
};

// A small round colony, lit from the top left: a dark body with a light rim on its lit side. Paints
// only rows [firstRow, firstRow + rows) of the picture, held in `band` (rows of `width` pixels).
void PaintColony(std::vector<glm::vec4>& band, int width, int firstRow, int rows, int height,
                 const Colony& colony) {
    const glm::vec2 centre = colony.centre;
    const float radius = colony.radius;
    const int x0 = std::max(0, static_cast<int>(centre.x - radius - 2.0f));
    const int x1 = std::min(width - 1, static_cast<int>(centre.x + radius + 2.0f));
    const int y0 = std::max({0, firstRow, static_cast<int>(centre.y - radius - 2.0f)});
    const int y1 = std::min({height - 1, firstRow + rows - 1, static_cast<int>(centre.y + radius + 2.0f)});
    const glm::vec2 light = glm::normalize(glm::vec2(-0.6f, -0.8f));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 d =
                glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre;
            const float r = glm::length(d) / radius;
            const float cover = std::clamp((1.0f - r) * radius + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) {
                continue;
            }
            const float lit = std::max(glm::dot(d / std::max(glm::length(d), 1e-4f), light), 0.0f) * r * r;
            const glm::vec3 colour = glm::mix(COLONY, COLONY_LIT, 0.55f * lit);
            const float alpha = cover * colony.strength * (0.75f + 0.25f * (1.0f - r));
            glm::vec4& p = band[static_cast<size_t>(y - firstRow) * width + x];
            p = Over(glm::vec4(colour * alpha, alpha), p);
        }
    }
}

} // namespace

engine::Image PaintMossPicture() {
    constexpr int W = MOSS_PICTURE_WIDTH;
    constexpr int H = MOSS_PICTURE_HEIGHT;
    // Colonies settle where the film is thick, in loose clusters.
    constexpr int CANDIDATES = 5000;
    std::vector<Colony> colonies;
    for (int i = 0; i < CANDIDATES; ++i) {
        const glm::vec2 centre(Hash01(i, 0, COLONY_SEED) * W, Hash01(i, 1, COLONY_SEED) * H);
        const float density = Fbm(centre.x / 90.0f, centre.y / 90.0f, DENSITY_SEED, 3);
        if (Hash01(i, 2, COLONY_SEED) > glm::smoothstep(0.42f, 0.75f, density)) {
            continue;
        }
        const float size = Hash01(i, 3, COLONY_SEED);
        colonies.push_back({.centre = centre,
                            .radius = 1.0f + 2.2f * size * size,
                            .strength = 0.3f + 0.35f * Hash01(i, 4, COLONY_SEED)});
    }
    // Painted a band of rows at a time, so that the colours in floats never need more than the band:
    // each pixel still takes the film and then every colony over it in the same order.
    constexpr int BAND_ROWS = 32;
    engine::Image image;
    image.width = W;
    image.height = H;
    image.rgba.resize(static_cast<size_t>(W) * H * 4);
    std::vector<glm::vec4> band(static_cast<size_t>(W) * BAND_ROWS);
    for (int first = 0; first < H; first += BAND_ROWS) {
        const int rows = std::min(BAND_ROWS, H - first);
        for (int y = first; y < first + rows; ++y) {
            for (int x = 0; x < W; ++x) {
                band[static_cast<size_t>(y - first) * W + x] =
                    Film(static_cast<float>(x), static_cast<float>(y));
            }
        }
        for (const Colony& colony : colonies) {
            if (colony.centre.y + colony.radius + 2.0f >= static_cast<float>(first) &&
                colony.centre.y - colony.radius - 2.0f < static_cast<float>(first + rows)) {
                PaintColony(band, W, first, rows, H, colony);
            }
        }
        ToBytes(band.data(), static_cast<size_t>(W) * rows, &image.rgba[static_cast<size_t>(first) * W * 4]);
    }
    return image;
}

engine::Image PaintMossBrush(int size) {
    size = std::max(size, 8);
    std::vector<glm::vec4> pixels(static_cast<size_t>(size) * size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 d(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            const float angle = std::atan2(d.y, d.x);
            // A ragged outline: noise around a circle repeats once per turn.
            const float rag = Fbm(2.2f + 1.6f * std::cos(angle), 2.2f + 1.6f * std::sin(angle), RAG_SEED, 3);
            const float outline = half * (0.72f + 0.28f * rag);
            const float r = glm::length(d) / outline;
            const float inner =
                Fbm(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 24.0f, RAG_SEED + 1, 3);
            const float alpha = (1.0f - glm::smoothstep(0.45f, 1.0f, r)) * (0.7f + 0.3f * inner);
            pixels[static_cast<size_t>(y) * size + x] = glm::vec4(alpha);
        }
    }
    return ToImage(pixels, size, size);
}

engine::Image PaintEraserBrush(int size) {
    size = std::max(size, 4);
    engine::Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    const float radius = static_cast<float>(size) * 0.5f;
    // The rim over which the eraser lets go: a few pixels, so the edge is soft but still clean.
    const float rim = std::max(radius * 0.16f, 1.5f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = glm::length(
                glm::vec2(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius));
            float keep = 0.0f;
            if (d < radius) {
                keep = std::max(glm::smoothstep(radius - rim, radius, d), 2.0f / 255.0f);
            }
            image.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(keep * 255.0f + 0.5f);
        }
    }
    return image;
}

engine::Image PaintSparkle(int size) {
    size = std::max(size, 8);
    std::vector<glm::vec4> pixels(static_cast<size_t>(size) * size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 d =
                (glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - half) / half;
            const float r = glm::length(d);
            const float core = std::exp(-r * r * 18.0f);
            const float rays = std::exp(-std::abs(d.x) * 22.0f) + std::exp(-std::abs(d.y) * 22.0f);
            const float fade = 1.0f - glm::smoothstep(0.6f, 1.0f, r);
            const float light = std::clamp(core + 0.6f * rays * fade * (1.0f - r), 0.0f, 1.0f);
            pixels[static_cast<size_t>(y) * size + x] = glm::vec4(light);
        }
    }
    return ToImage(pixels, size, size);
}

} // namespace content
