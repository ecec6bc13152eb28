#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// What each drawn copy of a mesh carries: where it is, its tint, and free parameters
/// (x: weight 0..100 of the mesh's first blend shape; y, z, w: for a material's own use).
/// For particles the first matrix column is (centre, size) instead.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 params{0.0f};
};

} // namespace engine
