#pragma once

#include "engine/physics/Shapes.h"

#include <glm/glm.hpp>
#include <span>

namespace game {

// The short-range contact between two fish bodies (capsules along their length): the flock's steering
// only turns a fish, so two fish crossing or drifting side by side could still pass through each other.
// Within `CONTACT_MARGIN` of touching, each body is pushed straight away from the other's nearest point,
// by half of how far they are inside that margin (the other body takes the other half), at most
// `MAX_CONTACT_PUSH` world units a step.
inline constexpr float CONTACT_MARGIN = 0.006f;
inline constexpr float MAX_CONTACT_PUSH = 0.012f;

// How far `own` moves this step to keep clear of `other`; zero where they are farther apart than the
// margin. Bodies lying exactly on one another part along world x, the smaller centre x going left.
[[nodiscard]] glm::vec3 ContactPush(const engine::RoundShape& own, const engine::RoundShape& other);

// The pairs among `bodies` whose shapes overlap: bodies passing through each other.
[[nodiscard]] int CountInterpenetratingPairs(std::span<const engine::RoundShape> bodies);

} // namespace game
