#include "scene/FoodTumble.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/glm.hpp>

namespace scene {

void FoodTumble::Start() {
    // The fractions of the drop point stand in for random numbers without drawing any from the seeded
    // stream, which the simulation's runs depend on.
    const glm::vec3 at = transform().position() * 37.0f;
    const glm::vec3 spread = at - glm::floor(at);
    _axis = glm::normalize(glm::vec3(0.6f + spread.x, 0.3f * spread.y, 0.4f + spread.z));
    const float seconds = FASTEST_TURN_SECONDS + (SLOWEST_TURN_SECONDS - FASTEST_TURN_SECONDS) * spread.y;
    _degreesPerSecond = (spread.x < 0.5f ? 360.0f : -360.0f) / seconds;
}

void FoodTumble::Update() {
    transform().Rotate(_axis, _degreesPerSecond * engine::Time::deltaTime());
}

} // namespace scene
