/*
 * Polls the render size each frame and, when it differs from the last one seen, recomputes the
 * whole layout in one pass. The static functions turn a width and height into numbers and hold no
 * state; Apply hands their results to the camera, the shared UIManager values, the glass canvas
 * and picture, and the moss. Moss restoring is put off to the next frame through a routine. Each
 * handle is tested before use, so a scene without one of these objects still gets the rest.
 */
#include "scene/TankLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/moss/Main.h"
#include "game/moss/PaintScript.h"
#include "game/screens/UIManager.h"
#include "game/sim/TankView.h"

namespace scene {
namespace {

constexpr float PORTRAIT_BASE = 0.5625f;
constexpr float LANDSCAPE_BASE = 1.77f;

float Aspect(int width, int height) {
    return static_cast<float>(width) / static_cast<float>(height);
}

} // namespace

// A size without area gets 20 degrees, which also avoids dividing by zero. A square screen counts
// as landscape, here and in the other functions.
float TankLayout::FieldOfView(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 20.0f;
    }
    const float aspect = Aspect(width, height);
    if (width < height) {
        // Narrower screens widen the vertical angle: 1080x2160 has aspect 0.5 and gets 22.5
        // degrees. At exactly 0.5625 the division gives 20, so the two cases join without a jump.
        return aspect <= PORTRAIT_BASE ? 11.25f / aspect : 20.0f;
    }
    // A 4:3 screen gets about 15 degrees, and 16:9, just above 1.77, gets 11.25.
    return aspect > LANDSCAPE_BASE ? 11.25f : 19.994999f / aspect;
}

bool TankLayout::IsLongScreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const float aspect = Aspect(width, height);
    return width < height ? aspect <= PORTRAIT_BASE : aspect > LANDSCAPE_BASE;
}

float TankLayout::CanvasHeight(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 1920.0f;
    }
    const bool longScreen = IsLongScreen(width, height);
    if (width < height) {
        // A 1080x2160 screen gives 2160 units; a shorter portrait one stays at 1920.
        return longScreen ? static_cast<float>(height) / static_cast<float>(width) * 1080.0f : 1920.0f;
    }
    // Landscape is the other way round: long screens stay at 1080, while 1600x1200 gives 0.75 *
    // 1920 = 1440.
    return longScreen ? 1080.0f : static_cast<float>(height) / static_cast<float>(width) * 1920.0f;
}

void TankLayout::Update() {
    if (engine::Screen::width() != _width || engine::Screen::height() != _height) {
        Apply();
    }
}

void TankLayout::Apply() {
    // Stored before the size check, so an empty size is not retried each frame, yet the next
    // usable size still counts as a change.
    _width = engine::Screen::width();
    _height = engine::Screen::height();
    if (_width <= 0 || _height <= 0) {
        return;
    }
    if (engine::Camera* view = camera.get()) {
        view->set_fieldOfView(FieldOfView(_width, _height));
    }
    // Until the main screen controller owns the layout, the animals and the glass learn it here.
    const bool portrait = _width < _height;
    const bool longScreen = IsLongScreen(_width, _height);
    game::UIManager::isPortrait = portrait;
    game::UIManager::isLongScreen = longScreen;
    game::UIManager::canvasHeight = CanvasHeight(_width, _height);
    game::ITankView& view = game::TankView::Current();
    // Only the basic view is turned from here, and only when its orientation really differs; any
    // other current view is left alone.
    if (&view == &game::TankView::Basic() && view.isPortrait() != portrait) {
        game::TankView::Basic().Rotate(portrait);
    }
    if (engine::ui::Canvas* canvas = glassCanvas.get()) {
        // The canvas follows the screen's width on long portrait and short landscape screens.
        canvas->referenceResolution = portrait ? glm::vec2(1080.0f, 1920.0f) : glm::vec2(1920.0f, 1080.0f);
        // Equal flags mean long portrait or short landscape, the two cases where CanvasHeight
        // varies with the screen.
        canvas->matchWidthOrHeight =
            portrait == longScreen ? engine::ui::Canvas::MATCH_WIDTH : engine::ui::Canvas::MATCH_HEIGHT;
    }
    if (engine::ui::RectTransform* picture = glass.get()) {
        const float aspect = Aspect(_width, _height);
        float scale = 1.0f;
        if (!longScreen) {
            // Both 3:4 portrait and 4:3 landscape give 0.75 * 1920 / 1080, a scale of about 1.33.
            scale = portrait ? aspect * 1920.0f / 1080.0f : 1.0f / aspect * 1920.0f / 1080.0f;
        }
        picture->transform().set_localScale({scale, scale, 1.0f});
        picture->transform().set_localEulerAngles({0.0f, 0.0f, portrait ? 0.0f : 90.0f});
    }
    if (game::Main* main = moss.get()) {
        main->UpdateBG();
        if (game::PaintScript* painter = main->ps.get()) {
            painter->OnResolutionChanged();
            StartRoutine(RestoreMossNextFrame());
        }
    }
}

engine::Routine TankLayout::RestoreMossNextFrame() {
    co_await engine::NextFrame();
    // The handle is read again because the object may have gone during the wait.
    if (game::Main* main = moss.get()) {
        main->RestoreMoss();
    }
}

} // namespace scene
