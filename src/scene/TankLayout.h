#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class RectTransform;
} // namespace ui
} // namespace engine

namespace game {
class Main;
}

namespace scene {

// Fits the tank to the screen whenever the render size changes: the main camera's vertical field of
// view from the screen's shape, the orientation and canvas values the animals and the glass read, the
// glass picture turned and scaled into the view, the background and the floor, and then the moss
// rebuilt at the new layout.
class TankLayout : public engine::Component {
public:
    // Vertical field of view in degrees for a screen of this size.
    [[nodiscard]] static float FieldOfView(int width, int height);
    // A screen at least as tall as 9:16 in portrait or wider than 1.77 in landscape.
    [[nodiscard]] static bool IsLongScreen(int width, int height);
    // Height of the screen canvas in canvas units.
    [[nodiscard]] static float CanvasHeight(int width, int height);

    void Update() override;

    engine::Handle<engine::Camera> camera;
    engine::Handle<game::Main> moss;
    engine::Handle<engine::ui::Canvas> glassCanvas;
    engine::Handle<engine::ui::RectTransform> glass;

private:
    void Apply();
    engine::Routine RestoreMossNextFrame();

    int _width = -1;
    int _height = -1;
};

} // namespace scene
