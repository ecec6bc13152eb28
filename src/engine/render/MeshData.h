#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

/// A mesh as plain arrays on the CPU: what procedural content builds and the renderer uploads.
/// Every per-vertex array is either empty or as long as `positions`. Triangles face the way
/// cross(b - a, c - a) points (in this left-handed world that is clockwise as the viewer sees it). World
/// units; y is up.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    /// Texture coordinates: (0, 0) is the top left of a picture (an Image's first row), (1, 1) its
    /// bottom right.
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colours;
    /// Free per-vertex values for a material's own use (a fin's bend weight, a body's stripe mask, ...).
    std::vector<glm::vec4> extras;
    std::vector<std::uint32_t> indices; ///< three per triangle

    /// Per-vertex offsets of one blend shape (for example a fin's flutter); weight 0..1 at draw time.
    struct BlendShape {
        std::vector<glm::vec3> positionDeltas;
        std::vector<glm::vec3> normalDeltas;
    };
    std::vector<BlendShape> blendShapes;

    [[nodiscard]] size_t vertexCount() const { return positions.size(); }
    [[nodiscard]] size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace engine
