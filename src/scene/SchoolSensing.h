#pragma once

#include "engine/core/Component.h"
#include "scene/TankTemplates.h"

namespace scene {

// Sizes the fishes' awareness volumes to the population. A fish's flock holds only its first few
// members (BoidsManager::MaxFlockSize), so a volume that reaches dozens of fish steers the same as one
// that reaches a dozen, and only adds contacts for the physics step to work out. Up to FULL_SIZE_FISH
// fish every volume keeps its template's radius; past that it shrinks with the cube root of the
// population, so that in the same box it holds about as many fish and a step costs about the same per
// fish however many there are.
class SchoolSensing : public engine::Component {
public:
    static constexpr int FULL_SIZE_FISH = 500;

    // The awareness radius for `fishCount` fish of a template whose volume has `templateRadius`.
    [[nodiscard]] static float AwarenessRadius(float templateRadius, int fishCount);

    // Fish are made and removed in frame callbacks; the steps of the next frame see their new volumes.
    void LateUpdate() override;

    float templateRadius = AWARENESS_RADIUS;

private:
    int _sizedFor = 0;
};

} // namespace scene
