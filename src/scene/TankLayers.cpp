/*
 * Closes off each of the ten listed tank layers against the whole matrix, then opens the six pairs
 * that should meet. Clearing must come first, since it would wipe out the opened pairs.
 */
#include "scene/TankLayers.h"

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <utility>

namespace scene {

void SetUpTankLayers(engine::PhysicsWorld& world) {
    constexpr std::array TANK = {
        TankLayers::FISH_BODY, TankLayers::AWARENESS,    TankLayers::SEPARATION,     TankLayers::BOUNDARY,
        TankLayers::FLAKE,     TankLayers::FLOOR_ANIMAL, TankLayers::FLOOR_BOUNDARY, TankLayers::PELLET,
        TankLayers::SPAWN_BOX, TankLayers::MOSS};
    // BACKDROP and THUMBNAIL are not listed, so their pairs with other unlisted layers keep
    // whatever setting they had.
    for (int layer : TANK) {
        for (int other = 0; other < engine::LayerMatrix::LAYER_COUNT; ++other) {
            world.SetLayersMeet(layer, other, false);
        }
    }
    // SPAWN_BOX and MOSS appear in no pair, so they stay closed to every layer.
    constexpr std::array<std::pair<int, int>, 6> MEET = {{
        {TankLayers::AWARENESS, TankLayers::FISH_BODY},
        {TankLayers::SEPARATION, TankLayers::SEPARATION},
        {TankLayers::BOUNDARY, TankLayers::FISH_BODY},
        {TankLayers::FLAKE, TankLayers::FISH_BODY},
        {TankLayers::FLOOR_BOUNDARY, TankLayers::FLOOR_ANIMAL},
        {TankLayers::PELLET, TankLayers::FLOOR_ANIMAL},
    }};
    for (auto [a, b] : MEET) {
        world.SetLayersMeet(a, b, true);
    }
}

} // namespace scene
