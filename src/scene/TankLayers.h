#pragma once

namespace engine {
class PhysicsWorld;
}

namespace scene {

// Collision layers of the tank. Which meet: other fishes' bodies reach a fish's awareness volume,
// separation volumes meet each other, fish bodies meet the boundary box and food flakes, floor animals
// meet their floor boxes and pellets. Nothing else of these layers meets anything.
struct TankLayers {
    static constexpr int FISH_BODY = 8;
    static constexpr int AWARENESS = 9;
    static constexpr int SEPARATION = 10;
    static constexpr int BOUNDARY = 11;
    static constexpr int FLAKE = 12;
    // Moss patches on the glass; only the painter's hit test looks for them.
    static constexpr int MOSS = 13;
    static constexpr int FLOOR_ANIMAL = 14;
    static constexpr int FLOOR_BOUNDARY = 15;
    static constexpr int PELLET = 16;
    // The spawn box is only read for its size.
    static constexpr int SPAWN_BOX = 17;
    // The far scenery and the light shafts, drawn by the backdrop camera at a lower resolution; the tank's
    // camera leaves them out.
    static constexpr int BACKDROP = 29;
    // Animals drawn alone into a picture (shop thumbnails); the tank's camera leaves them out.
    static constexpr int THUMBNAIL = 30;
};

void SetUpTankLayers(engine::PhysicsWorld& world);

} // namespace scene
