#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"
#include "content/scenery/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <vector>

// Ten backgrounds, each a mood: a water gradient with light from above, a far hazy layer, a middle
// layer of plants, stones or wood, a ground band and a soft vignette. (u, v) run over the picture
// from the top left, 0..1; the middle of both axes is what portrait and landscape both see.

namespace content {
namespace {

using glm::vec3;

// What depends on the column only, worked out once per column.
struct Column {
    float plantHeight; ///< large-scale height of the plant layer, 0..1
    float farTop;
    float groundTop;
};

enum class Scape { Plants, Stones, Wood, Blackwater, Dunes, Night, MossTrees, RedPlants, Open, Dawn };

struct Mood {
    const char* name;
    Scape scape;
    std::uint32_t top, bottom; ///< water, from the surface to the floor
    std::uint32_t far;         ///< the hazy far layer
    std::uint32_t mid;         ///< plants, stones or wood
    std::uint32_t accent;      ///< second colour of the middle layer
    std::uint32_t ground;
    float rays;     ///< strength of light streaks from the surface
    float caustics; ///< strength of the rippled light net
    float plants;   ///< how high plants grow, 0..1
};

constexpr std::array<Mood, BACKGROUND_NUM> MOODS = {{
    {"planted", Scape::Plants, 0x8fd0c8, 0x1d5a4a, 0x4f9a80, 0x2f7a3a, 0x7ab848, 0x5a4a38, 0.35f, 0.12f,
     0.55f},
    {"stones", Scape::Stones, 0xa8d8e0, 0x3a6a70, 0x7aa8a8, 0x8a9094, 0x5a9a48, 0x6a6258, 0.3f, 0.15f, 0.12f},
    {"driftwood", Scape::Wood, 0xb0d4b0, 0x3a5a38, 0x7a9a70, 0x5a3e28, 0x4a8a40, 0x4a3a2a, 0.3f, 0.1f, 0.3f},
    {"blackwater", Scape::Blackwater, 0x7a5a30, 0x1a1008, 0x4a3418, 0x24180c, 0x6a3a18, 0x2a1a0c, 0.22f,
     0.05f, 0.15f},
    {"bright sand", Scape::Dunes, 0xd8f4f4, 0x8ac8c8, 0xb8e0dc, 0x6aa878, 0x9ac870, 0xe8dcc0, 0.45f, 0.2f,
     0.2f},
    {"night blue", Scape::Night, 0x2a4a7a, 0x060c1e, 0x1a2e50, 0x0c1a30, 0x2a4a70, 0x0a1020, 0.25f, 0.06f,
     0.45f},
    {"moss forest", Scape::MossTrees, 0xa0d0b0, 0x244a34, 0x6a9a78, 0x4a3828, 0x3a7a30, 0x3a3428, 0.3f, 0.1f,
     0.2f},
    {"red plants", Scape::RedPlants, 0x98d0c0, 0x2a4a3a, 0x5a9078, 0x2e6e34, 0xb8402a, 0x4a3a2a, 0.3f, 0.12f,
     0.6f},
    {"open blue", Scape::Open, 0x70c0f0, 0x0a3a7a, 0x3a7ab0, 0x2a5a8a, 0x4a8ab8, 0x2a4a6a, 0.5f, 0.3f, 0.0f},
    {"dawn", Scape::Dawn, 0xf4d8c8, 0x5a7a90, 0xc8b8c0, 0x7a8a98, 0xd8a0a0, 0x6a6068, 0.4f, 0.08f, 0.35f},
}};

float Smooth(float a, float b, float x) {
    return glm::smoothstep(a, b, x);
}

// Grass and stem plants rising from the floor: 1 on a blade.
float Blades(float u, float v, float height, const Column& column, std::uint32_t seed, float& shade) {
    float sway = 0.008f * std::sin(v * 23.0f + u * 7.0f);
    float x = (u + sway) * 70.0f;
    float blade = ValueNoise(x, 0.5f, seed);
    float top = 0.9f - height * (0.35f + 0.65f * column.plantHeight) * (0.6f + 0.4f * blade);
    shade = blade;
    return Smooth(top - 0.004f, top + 0.004f, v);
}

// A branch from (x0, v0) up to (x1, v1), bent sideways by `bend`, thinning upward; 1 on the wood.
float Branch(float u, float v, glm::vec2 from, glm::vec2 to, float bend, float width) {
    float s = (from.y - v) / (from.y - to.y);
    if (s < 0.0f || s > 1.0f) {
        return 0.0f;
    }
    float x = glm::mix(from.x, to.x, s) + bend * std::sin(3.14159f * s);
    if (std::abs(u - x) > width) {
        return 0.0f;
    }
    float w = width * (1.0f - 0.6f * s) * (0.9f + 0.2f * ValueNoise(v * 30.0f, from.x * 10.0f, 3u));
    return 1.0f - Smooth(w * 0.75f, w, std::abs(u - x));
}

float Wood(float u, float v, std::uint32_t seed, int count) {
    float wood = 0.0f;
    for (int i = 0; i < count; ++i) {
        float a = Hash01(i, 1, seed);
        float b = Hash01(i, 2, seed);
        glm::vec2 root(0.12f + 0.76f * (static_cast<float>(i) + a) / static_cast<float>(count), 1.02f);
        glm::vec2 tip(root.x + (b - 0.5f) * 0.6f, 0.3f + 0.2f * Hash01(i, 3, seed));
        float bend = 0.08f * (a - 0.5f);
        wood = std::max(wood, Branch(u, v, root, tip, bend, 0.045f));
        // A side branch from partway up, leaning the other way.
        float at = 0.45f + 0.2f * b;
        glm::vec2 fork(glm::mix(root.x, tip.x, at) + bend * std::sin(3.14159f * at),
                       glm::mix(root.y, tip.y, at));
        glm::vec2 twig(fork.x + (b > 0.5f ? -0.18f : 0.18f), fork.y - 0.22f);
        wood = std::max(wood, Branch(u, v, fork, twig, 0.03f, 0.018f));
    }
    return wood;
}

struct Rock {
    glm::vec2 centre;
    glm::vec2 radius;
};

// Rounded stones; `shade` is how much of the light from above the stone takes.
float Stones(float u, float v, std::uint32_t seed, int count, float& shade) {
    float best = 0.0f;
    for (int i = 0; i < count; ++i) {
        Rock r{{0.08f + 0.84f * Hash01(i, 5, seed), 0.72f + 0.12f * Hash01(i, 6, seed)},
               {0.08f + 0.1f * Hash01(i, 7, seed), 0.1f + 0.16f * Hash01(i, 8, seed)}};
        glm::vec2 d = (glm::vec2(u, v) - r.centre) / r.radius;
        if (glm::dot(d, d) > 1.3f) {
            continue;
        }
        float wobble = 0.06f * (Fbm(u * 12.0f, v * 12.0f, seed + static_cast<std::uint32_t>(i), 2) - 0.5f);
        float inside = 1.0f - Smooth(0.97f, 1.0f, glm::length(d) + wobble);
        if (inside > best) {
            best = inside;
            shade = std::clamp(0.55f - 0.45f * d.y - 0.15f * d.x, 0.0f, 1.0f);
        }
    }
    return best;
}

vec3 Paint(const Mood& m, std::uint32_t seed, const Column& column, float u, float v) {
    vec3 c = glm::mix(Hex(m.top), Hex(m.bottom), std::pow(v, 0.85f));
    c += 0.18f * Hex(m.top) * std::exp(-((u - 0.5f) * (u - 0.5f) * 4.0f + v * v * 5.0f));

    float streak = std::pow(ValueNoise((u + 0.28f * v) * 14.0f, 0.0f, seed + 2u), 3.0f);
    c += m.rays * 0.35f * streak * (1.0f - Smooth(0.0f, 0.85f, v)) * vec3(1.0f, 0.98f, 0.9f);

    // Far layer: a soft, hazy line of hills or plants.
    float farTop = column.farTop;
    float far = Smooth(farTop - 0.02f, farTop + 0.02f, v);
    c = glm::mix(c, Hex(m.far), 0.55f * far);

    float shade = 0.5f;
    switch (m.scape) {
    case Scape::Plants:
    case Scape::Night:
    case Scape::Dawn: {
        float mask = Blades(u, v, m.plants, column, seed + 4u, shade);
        vec3 plant = glm::mix(Hex(m.mid), Hex(m.accent), shade) * (1.0f - 0.35f * v);
        c = glm::mix(c, plant, mask * (m.scape == Scape::Dawn ? 0.6f : 0.9f));
        break;
    }
    case Scape::RedPlants: {
        float mask = Blades(u, v, m.plants, column, seed + 4u, shade);
        bool red = ValueNoise(u * 9.0f, 0.0f, seed + 5u) > 0.55f;
        vec3 plant =
            red ? glm::mix(Hex(m.accent), Hex(0xe87050), shade) : glm::mix(Hex(m.mid), Hex(0x8ac850), shade);
        c = glm::mix(c, plant * (1.0f - 0.3f * v), mask * 0.92f);
        break;
    }
    case Scape::Stones:
    case Scape::Open: {
        float grass = Blades(u, v, m.plants, column, seed + 4u, shade);
        c = glm::mix(c, Hex(m.accent) * (0.7f + 0.3f * shade), grass * 0.85f);
        float rock = Stones(u, v, seed + 6u, m.scape == Scape::Stones ? 6 : 3, shade);
        vec3 stone = rock <= 0.0f ? vec3(0.0f)
                                  : Hex(m.mid) * (0.55f + 0.6f * shade) *
                                        (0.85f + 0.3f * Fbm(u * 20.0f, v * 20.0f, seed, 3));
        c = glm::mix(c, m.scape == Scape::Open ? glm::mix(stone, Hex(m.far), 0.5f) : stone, rock);
        break;
    }
    case Scape::Wood:
    case Scape::Blackwater:
    case Scape::MossTrees: {
        float grass = Blades(u, v, m.plants, column, seed + 4u, shade);
        c = glm::mix(c, Hex(m.accent) * (0.6f + 0.4f * shade), grass * 0.8f);
        float wood = Wood(u, v, seed + 7u, 3);
        vec3 bark =
            wood <= 0.0f ? vec3(0.0f) : Hex(m.mid) * (0.75f + 0.5f * Fbm(u * 40.0f, v * 6.0f, seed + 8u, 3));
        c = glm::mix(c, bark, wood);
        if (m.scape == Scape::MossTrees) {
            float crown = v > 0.55f ? 0.0f
                                    : Smooth(0.55f, 0.62f, Fbm(u * 7.0f, v * 7.0f, seed + 9u, 4)) *
                                          (1.0f - Smooth(0.4f, 0.55f, v)) * Smooth(0.12f, 0.2f, v);
            c = glm::mix(c, Hex(m.accent) * (0.7f + 0.5f * Fbm(u * 30.0f, v * 30.0f, seed, 2)), crown * 0.9f);
        }
        break;
    }
    case Scape::Dunes:
        break;
    }

    // The ground band: gravel, sand or leaf litter, rising a little in the sand mood.
    float groundTop = column.groundTop;
    float ground = Smooth(groundTop - 0.01f, groundTop + 0.01f, v);
    vec3 soil = ground <= 0.0f ? vec3(0.0f)
                               : Hex(m.ground) * (0.8f + 0.35f * Fbm(u * 60.0f, v * 60.0f, seed + 11u, 2));
    if (m.scape == Scape::Blackwater) {
        float leaf = Smooth(0.6f, 0.65f, Fbm(u * 30.0f, v * 60.0f, seed + 12u, 2));
        soil = glm::mix(soil, Hex(m.accent) * 0.8f, leaf);
    }
    c = glm::mix(c, soil, ground);

    // Light netted by the rippling surface, strongest near the top.
    float ripple = v > 0.7f ? 0.0f : 1.0f - std::abs(2.0f * Fbm(u * 16.0f, v * 10.0f, seed + 13u, 2) - 1.0f);
    c += 0.6f * m.caustics * std::pow(ripple, 12.0f) * (1.0f - Smooth(0.0f, 0.7f, v)) * vec3(1.0f);

    if (m.scape == Scape::Night) {
        float glow = Hash01(static_cast<int>(u * 300.0f), static_cast<int>(v * 300.0f), seed + 14u);
        c += 0.5f * Smooth(0.9985f, 1.0f, glow) * (1.0f - v) * vec3(0.8f, 0.9f, 1.0f);
    }
    glm::vec2 d(u - 0.5f, v - 0.45f);
    c *= 1.0f - 0.45f * glm::dot(d, d);
    return c;
}

} // namespace

const char* BackgroundName(int type) {
    return MOODS[(type >= 0 && type < BACKGROUND_NUM) ? static_cast<size_t>(type) : 0].name;
}

engine::Image PaintBackground(int type, int size) {
    size_t index = (type >= 0 && type < BACKGROUND_NUM) ? static_cast<size_t>(type) : 0;
    const Mood& mood = MOODS[index];
    auto seed = static_cast<std::uint32_t>(100 + index * 17);
    std::vector<Column> columns;
    for (int x = 0; x < size; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
        float groundTop = (mood.scape == Scape::Dunes ? 0.74f : 0.86f) + 0.03f * std::sin(u * 7.0f + 1.0f) +
                          0.02f * Fbm(u * 6.0f, 0.0f, seed + 10u, 2);
        columns.push_back({.plantHeight = Fbm(u * 3.0f, 0.0f, seed + 5u, 3),
                           .farTop = 0.56f - 0.14f * Fbm(u * 3.0f, 0.2f, seed + 3u, 3),
                           .groundTop = groundTop});
    }
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            canvas.at(x, y) = glm::vec4(Paint(mood, seed, columns[static_cast<size_t>(x)], u, v), 1.0f);
        }
    }
    return canvas.ToImage();
}

} // namespace content
