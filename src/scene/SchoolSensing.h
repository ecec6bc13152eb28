#pragma once

#include "engine/core/Component.h"
#include "scene/TankTemplates.h"

namespace scene {

// Sizes the fishes' awareness volumes to how crowded the tank is. A fish's flock holds only its first
// few members (BoidsManager::MaxFlockSize), so a volume that reaches dozens of fish steers the same as
// one that reaches a dozen, and only adds contacts for the physics step to work out. Up to
// FULL_SIZE_CROWDING fish per unit volume of the fishes' box every volume keeps its template's radius;
// past that it shrinks with the cube root of the crowding, so that it holds about as many fish and a
// step costs about the same per fish however many there are.
class SchoolSensing : public engine::Component {
public:
    // Five hundred fish in a box of 1.2 by 1.75 by 1.5: crowded enough that every awareness volume
    // still finds a flock when it shrinks, in a school that has only just spread out.
    static constexpr float FULL_SIZE_CROWDING = 500.0f / (1.2f * 1.75f * 1.5f);

    // The awareness radius for `fishCount` fish in a box of `boxVolume` of a template whose volume has
    // `templateRadius`.
    [[nodiscard]] static float AwarenessRadius(float templateRadius, int fishCount, float boxVolume);

    // Fish are made and removed in frame callbacks; the steps of the next frame see their new volumes.
    void LateUpdate() override;

    float templateRadius = AWARENESS_RADIUS;
    // The larger of the fishes' box in portrait and in landscape: turning the screen never thins a
    // school below the crowding it was sized for.
    float boxVolume = 1.0f;

private:
    int _sizedFor = 0;
};

} // namespace scene
