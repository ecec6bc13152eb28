#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace scene {

class TankScenery;

// Fits the tank to the screen: the main camera's vertical field of view from the screen's shape, the
// orientation the animals read, and the heights of the floor and the background, whenever the render size
// changes.
class TankLayout : public engine::Component {
public:
    // The floor's world height in portrait and landscape views: below the lowest a fish swims before the
    // tank's box turns it back (its box reaches 0.875 below the middle in portrait, 0.4 in landscape).
    static constexpr float PORTRAIT_FLOOR_Y = -1.05f;
    static constexpr float LANDSCAPE_FLOOR_Y = -0.56f;

    // Vertical field of view in degrees for a screen of this size.
    [[nodiscard]] static float FieldOfView(int width, int height);

    void Update() override;

    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::GameObject> floor;
    engine::Handle<engine::GameObject> shrimpContainer;
    engine::Handle<TankScenery> scenery;

private:
    void Apply();

    int _width = -1;
    int _height = -1;
};

} // namespace scene
