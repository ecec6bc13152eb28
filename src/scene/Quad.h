#pragma once

#include "engine/render/MeshData.h"

#include <glm/vec3.hpp>

namespace scene {

// A rectangle around `centre` spanned by `right` and `up` (half extents), facing the side from which
// `right` turns clockwise into `up`; texture (0, 0) at its top left, or at (0, `uvTop`) to stretch the
// picture's first row over the rectangle's top.
engine::MeshData Quad(glm::vec3 centre, glm::vec3 right, glm::vec3 up, float uvTop = 0.0f);

} // namespace scene
