#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace scene {

class TankScenery;

// Puts the tank's floor, the floor animals' container and the background picture at the height that
// suits the orientation, at start and after every turn of the screen.
class FloorPlacement : public engine::Component {
public:
    // The floor's world height in portrait and landscape views: below the lowest a fish swims before the
    // tank's box turns it back (its box reaches 0.875 below the middle in portrait, 0.4 in landscape).
    static constexpr float PORTRAIT_FLOOR_Y = -1.05f;
    static constexpr float LANDSCAPE_FLOOR_Y = -0.56f;

    engine::Handle<engine::GameObject> floor;
    engine::Handle<engine::GameObject> shrimpContainer;
    engine::Handle<TankScenery> scenery;

    void Place(bool portrait);

    void Start() override;
    void OnDestroy() override;

private:
    int _subscription = 0;
};

} // namespace scene
