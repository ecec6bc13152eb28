#include "scene/Quad.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

namespace scene {

engine::MeshData Quad(glm::vec3 centre, glm::vec3 right, glm::vec3 up, float uvTop) {
    engine::MeshData data;
    data.colours.assign(4, glm::vec4(1.0f));
    data.positions = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    const glm::vec3 normal = glm::normalize(glm::cross(2.0f * (right + up), 2.0f * right));
    data.normals.assign(4, normal);
    data.uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, uvTop}, {0.0f, uvTop}};
    data.indices = {0, 2, 1, 0, 3, 2};
    return data;
}

namespace {

// z of the cross product of (a - o) and (b - o): positive when o, a, b turn counter-clockwise.
float Turn(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points`, counter-clockwise, without points on its edges (Andrew's monotone chain).
std::vector<glm::vec2> Hull(std::vector<glm::vec2> points) {
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return {};
    }
    std::vector<glm::vec2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

} // namespace

engine::MeshData Outline(const engine::Image& picture, int minAlpha, glm::vec3 centre, glm::vec3 right,
                         glm::vec3 up) {
    // Corners of the lit texels of each row, grown by a texel, in texels with y up from the bottom.
    const auto width = static_cast<float>(picture.width);
    const auto height = static_cast<float>(picture.height);
    std::vector<glm::vec2> corners;
    for (int row = 0; row < picture.height; ++row) {
        int first = picture.width;
        int last = -1;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.rgba[(static_cast<size_t>(row) * picture.width + x) * 4 + 3] > minAlpha) {
                first = std::min(first, x);
                last = x;
            }
        }
        if (last < 0) {
            continue;
        }
        const float left = std::max(static_cast<float>(first) - 1.0f, 0.0f);
        const float rightEdge = std::min(static_cast<float>(last) + 2.0f, width);
        const float top = std::min(height - static_cast<float>(row) + 1.0f, height);
        const float bottom = std::max(height - static_cast<float>(row) - 2.0f, 0.0f);
        corners.insert(corners.end(), {{left, bottom}, {rightEdge, bottom}, {rightEdge, top}, {left, top}});
    }
    engine::MeshData data;
    const std::vector<glm::vec2> hull = Hull(std::move(corners));
    if (hull.empty()) {
        return data;
    }
    const glm::vec3 normal = glm::normalize(glm::cross(2.0f * (right + up), 2.0f * right));
    for (glm::vec2 corner : hull) {
        const glm::vec2 f = corner / glm::vec2(width, height);
        data.positions.push_back(centre + right * (2.0f * f.x - 1.0f) + up * (2.0f * f.y - 1.0f));
        data.uvs.emplace_back(f.x, 1.0f - f.y);
    }
    data.normals.assign(hull.size(), normal);
    data.colours.assign(hull.size(), glm::vec4(1.0f));
    // Quad's triangles turn clockwise seen from its front; the hull runs the other way round.
    for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(hull.size()); ++i) {
        data.indices.insert(data.indices.end(), {0u, i + 1, i});
    }
    return data;
}

} // namespace scene
