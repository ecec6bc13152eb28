#include "content/scenery/Plants.h"

#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

// Leaves as tapering strips along a bending spine, a clump as a few leaves turned about its root.

namespace content {
namespace {

constexpr int SEGMENTS = 6;

struct Leaf {
    float length;   ///< along the spine, world units
    float width;    ///< widest, world units
    float widest;   ///< share of the length where it is widest
    float heading;  ///< radians about the vertical: the way it leans
    float lean;     ///< radians from upright at the root
    float curl;     ///< extra radians of lean by the tip
    glm::vec3 base; ///< colour at the root
    glm::vec3 tip;  ///< colour at the tip
};

void AddLeaf(engine::MeshData& data, const Leaf& leaf, float clumpHeight) {
    const glm::vec3 out(std::cos(leaf.heading), 0.0f, std::sin(leaf.heading));
    // The blade's face turns a little away from its leaning direction, so no two leaves are edge on at once.
    const glm::vec3 across = glm::normalize(glm::cross(out, glm::vec3(0.0f, 1.0f, 0.0f)) + 0.4f * out);
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    glm::vec3 spine(0.0f);
    const float step = leaf.length / SEGMENTS;
    for (int i = 0; i <= SEGMENTS; ++i) {
        const float f = static_cast<float>(i) / SEGMENTS;
        const float angle = leaf.lean + leaf.curl * f * f;
        const glm::vec3 along = std::cos(angle) * glm::vec3(0.0f, 1.0f, 0.0f) + std::sin(angle) * out;
        // Widest at `widest`, narrowing to a point at the tip and a little toward the root.
        const float taper = f < leaf.widest ? glm::mix(0.55f, 1.0f, f / leaf.widest)
                                            : 1.0f - glm::smoothstep(leaf.widest, 1.0f, f) * 0.98f;
        const float half = 0.5f * leaf.width * taper;
        const glm::vec3 normal = glm::normalize(glm::cross(across, along));
        const glm::vec4 colour(glm::mix(leaf.base, leaf.tip, f), 1.0f);
        const float sway = std::pow(std::clamp(spine.y / clumpHeight, 0.0f, 1.0f), 2.0f);
        for (float side : {-1.0f, 1.0f}) {
            data.positions.push_back(spine + side * half * across);
            data.normals.push_back(normal);
            data.colours.push_back(colour);
            data.uvs.emplace_back(0.5f, 0.5f);
            data.extras.emplace_back(sway, 0.0f, 0.0f, 0.0f);
        }
        spine += along * step;
    }
    for (std::uint32_t i = 0; i < SEGMENTS; ++i) {
        const std::uint32_t a = first + 2 * i;
        data.indices.insert(data.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

} // namespace

engine::MeshData GrowPlant(PlantKind kind, float height, std::uint32_t seed) {
    engine::MeshData data;
    const bool ribbon = kind == PlantKind::Ribbon;
    const int leaves = ribbon ? 9 : 11;
    const glm::vec3 dark = ribbon ? Hex(0x2f5a26) : Hex(0x2c5020);
    const glm::vec3 light = ribbon ? Hex(0x8cc060) : Hex(0x74a844);
    for (int i = 0; i < leaves; ++i) {
        const auto n = static_cast<int>(seed);
        const float r0 = Hash01(n, i, 1u);
        const float r1 = Hash01(n, i, 2u);
        const float r2 = Hash01(n, i, 3u);
        const float r3 = Hash01(n, i, 4u);
        Leaf leaf{};
        leaf.heading =
            glm::two_pi<float>() * (static_cast<float>(i) + 0.6f * r0) / static_cast<float>(leaves);
        if (ribbon) {
            leaf.length = height * (0.55f + 0.45f * r1);
            leaf.width = 0.022f + 0.01f * r2;
            leaf.widest = 0.3f;
            leaf.lean = 0.05f + 0.2f * r3;
            leaf.curl = 0.3f + 0.6f * r2;
        } else {
            leaf.length = height * (0.6f + 0.4f * r1);
            leaf.width = 0.09f + 0.04f * r2;
            leaf.widest = 0.5f;
            leaf.lean = 0.25f + 0.35f * r3;
            leaf.curl = 0.5f + 0.5f * r2;
        }
        // Young leaves are paler; each leaf has its own shade of green.
        const float shade = 0.8f + 0.35f * r0;
        leaf.base = dark * shade;
        leaf.tip = glm::mix(light, Hex(0xb8d070), 0.3f * r3) * shade;
        AddLeaf(data, leaf, height);
    }
    return data;
}

} // namespace content
