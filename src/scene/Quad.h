#pragma once

#include "engine/render/Image.h"
#include "engine/render/MeshData.h"

#include <glm/vec3.hpp>

namespace scene {

// A rectangle around `centre` spanned by `right` and `up` (half extents), facing the side from which
// `right` turns clockwise into `up`; texture (0, 0) at its top left, or at (0, `uvTop`) to stretch the
// picture's first row over the rectangle's top.
engine::MeshData Quad(glm::vec3 centre, glm::vec3 right, glm::vec3 up, float uvTop = 0.0f);

// The part of that rectangle where `picture` (laid over it as Quad lays it) shows anything: the convex
// hull of its texels whose alpha is above `minAlpha` (0..255), grown by a texel for the smoothing
// between texels, as a fan of triangles facing the same way. A soft picture that is mostly clear (a
// light shaft) then costs only the pixels it lights. Empty when no texel is above `minAlpha`.
engine::MeshData Outline(const engine::Image& picture, int minAlpha, glm::vec3 centre, glm::vec3 right,
                         glm::vec3 up);

} // namespace scene
