#include "content/scenery/Driftwood.h"

#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

// Each limb is a tube: rings of vertices around a curved centre line, thinner toward the tip.

namespace content {
namespace {

constexpr int RINGS = 14;
constexpr int SIDES = 9;

struct Limb {
    glm::vec3 root;
    glm::vec3 reach; // from the root to the tip
    glm::vec3 bend;  // how far the middle of the limb sags off the straight line
    float rootRadius;
    float tipRadius;
};

glm::vec3 CentreAt(const Limb& limb, float t) {
    return limb.root + limb.reach * t + limb.bend * (4.0f * t * (1.0f - t));
}

void AddLimb(engine::MeshData& data, const Limb& limb, std::uint32_t seed) {
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    const int n = static_cast<int>(seed);
    for (int i = 0; i <= RINGS; ++i) {
        const float t = static_cast<float>(i) / RINGS;
        const glm::vec3 centre = CentreAt(limb, t);
        const glm::vec3 along = glm::normalize(CentreAt(limb, std::min(t + 0.01f, 1.0f)) -
                                               CentreAt(limb, std::max(t - 0.01f, 0.0f)));
        // A frame around the centre line with side x up = along, so the triangles below face outward.
        const glm::vec3 up = glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f) - along * along.y);
        const glm::vec3 side = glm::cross(up, along);
        const float knot = 0.85f + 0.3f * Fbm(t * 6.0f + 3.0f, 1.0f, seed, 2);
        const float radius = glm::mix(limb.rootRadius, limb.tipRadius, std::sqrt(t)) * knot;
        for (int j = 0; j < SIDES; ++j) {
            const float angle = glm::two_pi<float>() * static_cast<float>(j) / SIDES;
            const glm::vec3 out = std::cos(angle) * side + std::sin(angle) * up;
            data.positions.push_back(centre + out * radius * (0.9f + 0.2f * Hash01(n, i * SIDES + j, 3u)));
            data.normals.push_back(out);
            // Grain runs along the wood; the underside, toward the sand, gets little light.
            const float grain = Fbm(angle * 2.5f + 5.0f, t * 1.5f, seed + 4u, 3);
            glm::vec3 colour = glm::mix(Hex(0x44301e), Hex(0x9a7650), glm::smoothstep(0.3f, 0.7f, grain));
            colour *= glm::mix(0.5f, 1.0f, glm::smoothstep(-0.7f, 0.5f, out.y));
            data.colours.emplace_back(colour, 1.0f);
        }
    }
    for (int i = 0; i < RINGS; ++i) {
        for (int j = 0; j < SIDES; ++j) {
            const auto at = [&](int ring, int k) {
                return first + static_cast<std::uint32_t>(ring * SIDES + (k % SIDES));
            };
            data.indices.insert(data.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                                     at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    // The thick end is closed: a broken-off face, seen where it comes out of the sand.
    const auto middle = static_cast<std::uint32_t>(data.positions.size());
    const glm::vec3 back = -glm::normalize(CentreAt(limb, 0.01f) - limb.root);
    data.positions.push_back(limb.root);
    data.normals.push_back(back);
    data.colours.emplace_back(Hex(0x6a5440), 1.0f);
    for (int j = 0; j < SIDES; ++j) {
        data.indices.insert(data.indices.end(), {middle, first + static_cast<std::uint32_t>((j + 1) % SIDES),
                                                 first + static_cast<std::uint32_t>(j)});
    }
}

} // namespace

engine::MeshData GrowDriftwood(float length, std::uint32_t seed) {
    engine::MeshData data;
    const auto n = static_cast<int>(seed);
    const float thick = 0.07f * length;
    const float lift = (0.2f + 0.1f * Hash01(n, 1, 7u)) * length;
    const Limb main{.root = {-0.5f * length, 0.2f * thick, 0.0f},
                    .reach = {length, lift, 0.0f},
                    .bend = {0.0f, -0.4f * lift, 0.06f * length},
                    .rootRadius = thick,
                    .tipRadius = 0.12f * thick};
    AddLimb(data, main, seed);
    // The side branch grows from inside the limb, a little behind its middle.
    const Limb branch{.root = CentreAt(main, 0.4f),
                      .reach = {0.15f * length, 0.35f * length, -0.2f * length},
                      .bend = {0.08f * length, 0.0f, 0.0f},
                      .rootRadius = 0.5f * thick,
                      .tipRadius = 0.08f * thick};
    AddLimb(data, branch, seed + 1u);
    return data;
}

} // namespace content
