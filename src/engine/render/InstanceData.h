#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// What each drawn copy of a mesh carries: where it is, its tint, and parameters: x the weight 0..100 of
/// the mesh's first blend shape; y the tail wave's phase (radians) and z its amplitude (mesh units
/// sideways, scaled by each vertex's tail bend weight, extras.x); w free. For particles the first
/// matrix column is (centre, size) instead.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 params{0.0f};
};

} // namespace engine
