/*
 * Grows one stone's mesh from a size and a seed. Icosphere builds a unit ball whose triangles
 * share corner points; GrowStone then moves each point along its own direction, colours it and
 * sums face normals at the shared points. Noise is read from directions, not finished positions,
 * so another size scales the same stone without changing its lumps or mottling.
 */
#include "content/scenery/Stones.h"

#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"

#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <map>
#include <utility>

// A stone as an icosahedron cut twice into finer triangles, pushed in and out by noise over its
// directions and squashed.

namespace content {
namespace {

// How much flatter than round the stone is, and how deep its underside sits in the sand.
constexpr float SQUASH = 0.5f;
constexpr float SUNK = 0.15f;

struct Ball {
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> indices;
};

// Each cut turns every triangle into four: 20 faces and 12 points become 80 and 42 after one cut,
// 320 and 162 after two.
Ball Icosphere(int cuts) {
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Ball ball;
    for (const glm::vec3& p :
         {glm::vec3(-1, g, 0), glm::vec3(1, g, 0), glm::vec3(-1, -g, 0), glm::vec3(1, -g, 0),
          glm::vec3(0, -1, g), glm::vec3(0, 1, g), glm::vec3(0, -1, -g), glm::vec3(0, 1, -g),
          glm::vec3(g, 0, -1), glm::vec3(g, 0, 1), glm::vec3(-g, 0, -1), glm::vec3(-g, 0, 1)}) {
        ball.points.push_back(glm::normalize(p));
    }
    // Corners run counter-clockwise seen from outside, and the cuts keep that order; the cross
    // product in GrowStone needs it for normals that point outward.
    ball.indices = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int cut = 0; cut < cuts; ++cut) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            // Neighbouring triangles walk their common edge in opposite directions, so the key is
            // sorted: (5, 11) and (11, 5) find the same middle. A second copy of the point would
            // split the smooth normals and show as a seam.
            const auto key = std::minmax(a, b);
            auto [at, added] = middles.try_emplace(key, static_cast<std::uint32_t>(ball.points.size()));
            if (added) {
                ball.points.push_back(glm::normalize(ball.points[a] + ball.points[b]));
            }
            return at->second;
        };
        std::vector<std::uint32_t> finer;
        for (size_t i = 0; i < ball.indices.size(); i += 3) {
            const std::uint32_t a = ball.indices[i];
            const std::uint32_t b = ball.indices[i + 1];
            const std::uint32_t c = ball.indices[i + 2];
            const std::uint32_t ab = middle(a, b);
            const std::uint32_t bc = middle(b, c);
            const std::uint32_t ca = middle(c, a);
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        ball.indices = std::move(finer);
    }
    return ball;
}

} // namespace

engine::MeshData GrowStone(float size, std::uint32_t seed) {
    const Ball ball = Icosphere(2);
    engine::MeshData data;
    const auto n = static_cast<int>(seed);
    const float stretch = 0.8f + 0.4f * Hash01(n, 0, 5u);
    for (const glm::vec3& d : ball.points) {
        // Broad lumps and a few small dents.
        const float lumps = Fbm(d.x * 1.3f + d.y * 0.7f + 3.0f, d.z * 1.3f - d.y * 0.5f + 7.0f, seed, 3);
        const float radius = 0.5f * size * (0.72f + 0.5f * lumps);
        glm::vec3 p = d * radius;
        p.x *= stretch;
        // Adding SUNK raises the ball before it is flattened. With lumps at 0.5 the radius is
        // 0.485 * size, so the lowest point lands near (-0.485 + 0.15) * 0.5 = -0.17 * size.
        p.y = (p.y + SUNK * size) * SQUASH;
        data.positions.push_back(p);
        const float mottle = Fbm(d.x * 5.0f + 11.0f, d.z * 5.0f + d.y * 4.0f, seed + 9u, 3);
        glm::vec3 colour = glm::mix(Hex(0x4e483e), Hex(0xa0968a), glm::smoothstep(0.25f, 0.75f, mottle));
        // Little light gets in where the stone meets the sand.
        colour *= glm::mix(0.45f, 1.0f, glm::smoothstep(-0.6f, 0.6f, d.y));
        data.colours.emplace_back(colour, 1.0f);
    }
    // Positions were pushed in the order of ball.points, so the ball's indices fit unchanged.
    data.indices = ball.indices;
    // Smooth normals: each corner's triangles, weighted by their area.
    data.normals.assign(data.positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i < data.indices.size(); i += 3) {
        const glm::vec3 a = data.positions[data.indices[i]];
        const glm::vec3 b = data.positions[data.indices[i + 1]];
        const glm::vec3 c = data.positions[data.indices[i + 2]];
        // Left unnormalised: its length is twice the triangle's area, which gives the weighting.
        const glm::vec3 face = glm::cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) {
            data.normals[data.indices[i + k]] += face;
        }
    }
    for (glm::vec3& normal : data.normals) {
        normal = glm::normalize(normal);
    }
    return data;
}

} // namespace content
