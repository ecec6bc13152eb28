#pragma once

#include "engine/physics/Shapes.h"

#include <optional>

namespace engine {

/// Sweeps a sphere of `radius` from `origin` along the unit `direction` and returns the travelled distance
/// at which it first touches `shape`, if that is at most `maxDistance`. A sphere that already touches the
/// shape at the origin gives 0. Radius 0 makes it a ray. Exact for all three shapes: the sweep is a ray
/// against the shape grown by the radius (a capsule for a sphere or capsule, a rounded box for a box).
[[nodiscard]] std::optional<float> SphereCastDistance(const WorldShape& shape, glm::vec3 origin, float radius,
                                                      glm::vec3 direction, float maxDistance);

} // namespace engine
