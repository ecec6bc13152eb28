/*
 * Fits the main screen to the current screen shape and keeps its edge elements inside the safe
 * area. UpdateView drives it as a coroutine: it waits for the new size to settle, derives
 * canvasScale, then runs UpdateFov, CulcScreenSize and UpdateHeaderPosition, and finally tells the
 * painting, the rotation listeners and Main. The order matters, because the margins divide by both
 * canvasScale and screenScale. isPortrait is only read here, so it must already match the new
 * shape when UpdateView resumes.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/moss/Main.h"
#include "game/moss/PaintScript.h"
#include "game/screens/UIManager.h"

#include <algorithm>

// The layout of the main screen for the screen's shape: camera, canvas, background, margins.
namespace game {
namespace {

constexpr const char* TAG = "UIManager";
// Reference shapes: 9:16 in portrait; in landscape 1.77, a little short of 16:9.
constexpr float PORTRAIT_BASE = 0.5625f;
constexpr float LANDSCAPE_BASE = 1.77f;
constexpr float PROMPT_Y_PORTRAIT = -420.0f;
constexpr float PROMPT_Y_LANDSCAPE = -180.0f;
constexpr float HAND_Y_LANDSCAPE = 300.0f;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

// Width must be strictly smaller than height for portrait, so a square screen counts as landscape.
// LandscapeLeft stands for both landscape directions.
engine::ScreenOrientation UIManager::getOrientation() const {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    engine::Log::Info(TAG, engine::Concat("getOrientation w", w, " h", h));
    return w < h ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft;
}

// Chooses one of four fits by orientation and by whether the screen is longer or squarer than the
// reference shape. It changes no member, so UpdateFov has to copy the result out. For example,
// 1080 x 2400 has aspect 0.45, which gives a field of view of 25 and a canvas height of 2400.
// Fields that a branch doesn't set keep the defaults of ScreenFit.
UIManager::ScreenFit UIManager::FitFor(float width, float height, bool portrait) {
    const float aspect = width / height;
    ScreenFit fit;
    if (portrait && aspect <= PORTRAIT_BASE) {
        // Taller than 9:16: the canvas keeps its width and the camera sees more above and below.
        fit.fieldOfView = 11.25f / aspect;
        fit.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;
        fit.canvasHeight = height / width * 1080.0f;
    } else if (portrait) {
        // Squarer than 9:16: the view angle stays at 20, the value that the branch above reaches
        // at exactly 0.5625, and the picture grows instead. At 1536 x 2048 the scale is 0.75 *
        // 1920 / 1080, about 1.33.
        fit.fieldOfView = 20.0f;
        fit.matchWidthOrHeight = engine::ui::Canvas::MATCH_HEIGHT;
        fit.scale = width / height * 1920.0f / 1080.0f;
        fit.isLongScreen = false;
    } else if (aspect > LANDSCAPE_BASE) {
        // Longer than the reference in landscape: the height is fixed at 1080 units and the extra
        // width simply shows more at the sides, so the view angle is constant.
        fit.fieldOfView = 11.25f;
        fit.referenceResolution = {1920.0f, 1080.0f};
        fit.matchWidthOrHeight = engine::ui::Canvas::MATCH_HEIGHT;
        fit.canvasHeight = 1080.0f;
    } else {
        // Squarer landscape: the width is fixed at 1920 units, so the canvas gets taller. At 2048
        // x 1536 that makes 0.75 * 1920 = 1440 units, with a scale of about 1.33.
        fit.fieldOfView = 19.994999f / aspect;
        fit.referenceResolution = {1920.0f, 1080.0f};
        fit.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;
        fit.scale = height / width * 1920.0f / 1080.0f;
        fit.isLongScreen = false;
        fit.canvasHeight = height / width * 1920.0f;
    }
    return fit;
}

void UIManager::UpdateFov() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    aspectRatio = w / h;
    const float base = isPortrait ? PORTRAIT_BASE : LANDSCAPE_BASE;
    // The limit widens only on screens wider than the reference; max keeps narrower ones at the
    // base value. In portrait an aspect of 0.75 gives 1.125 * 0.75 / 0.5625 = 1.5.
    foodMaxX = (isPortrait ? 1.125f : 1.8f) * std::max(aspectRatio / base, 1.0f);
    engine::Camera* camera = _mainCamera.get();
    engine::Log::Info(TAG, engine::Concat("UpdateFov isPortrait=", TrueFalse(isPortrait), " camAspect ",
                                          camera != nullptr ? camera->aspect() : aspectRatio, " aspectRatio ",
                                          aspectRatio, " baseRatio ", base));
    const ScreenFit fit = FitFor(w, h, isPortrait);
    scale = fit.scale;
    isLongScreen = fit.isLongScreen;
    canvasHeight = fit.canvasHeight;
    if (camera != nullptr) {
        camera->set_fieldOfView(fit.fieldOfView);
    }
    // The glass picture may lie on a canvas of its own, under the screen's; both scale alike.
    engine::ui::RectTransform* picture = _refs.rawImageRT.get();
    // Either entry may be null and is then skipped. If both are the same canvas, it just receives
    // the same settings twice. The settings go in before Layout so that the layout uses them.
    for (engine::ui::Canvas* canvas :
         {_refs.canvasScaler.get(),
          picture != nullptr ? picture->gameObject().GetComponentInParent<engine::ui::Canvas>() : nullptr}) {
        if (canvas != nullptr) {
            canvas->referenceResolution = fit.referenceResolution;
            canvas->matchWidthOrHeight = fit.matchWidthOrHeight;
            canvas->Layout();
        }
    }
    if (picture != nullptr) {
        // Landscape lays the same picture on its side with a quarter turn.
        picture->transform().set_localScale({scale, scale, 1.0f});
        picture->transform().set_localRotation(
            engine::Transform::FromEuler({0.0f, 0.0f, isPortrait ? 0.0f : 90.0f}));
    }
    if (Main* main = _refs.main.get()) {
        main->UpdateBG();
    }
}

void UIManager::CulcScreenSize() {
    const engine::DisplayMode display = engine::Screen::currentResolution();
    // Screen pixels per display pixel: a 720-wide screen on a 1440-wide display gives 0.5. A
    // reported width of 0 falls back to 1, because the margins are divided by this value.
    screenScale = display.width > 0
                      ? static_cast<float>(engine::Screen::width()) / static_cast<float>(display.width)
                      : 1.0f;
}

void UIManager::UpdateHeaderPosition() {
    const engine::PixelRect safe = engine::Screen::safeArea();
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    // Each margin goes from screen pixels to display pixels, then to canvas units. With an inset
    // of 50 pixels, a screenScale of 0.5 and a canvasScale of 1.25, that is 50 / 0.5 / 1.25 = 80
    // units.
    leftMargin = safe.x / screenScale / canvasScale;
    rightMargin = (w - (safe.width + safe.x)) / screenScale / canvasScale;
    // The safe area is measured from the bottom, so the top margin is what remains above it:
    // height 2400, y 60 and safe height 2240 leave 100 pixels.
    topMargin = (h - (safe.height + safe.y)) / screenScale / canvasScale;
    bottomMargin = safe.y / screenScale / canvasScale;
    engine::Log::Info(
        TAG, engine::Concat("margin L", leftMargin, "/R", rightMargin, "/T", topMargin, "/B", bottomMargin));
    if (engine::ui::RectTransform* status = _statusRT.get()) {
        // Negative, because a larger margin has to push the panel down from the top; the bottom
        // element below moves up by a positive one.
        status->anchoredPosition.y = -topMargin;
    }
    if (engine::ui::Text* prompt = _refs.promptText.get()) {
        prompt->rectTransform().anchoredPosition = {0.0f,
                                                    isPortrait ? PROMPT_Y_PORTRAIT : PROMPT_Y_LANDSCAPE};
    }
    if (engine::ui::RectTransform* netError = _netErrorRT.get()) {
        netError->anchoredPosition.y = bottomMargin;
    }
    if (engine::ui::RectTransform* hand = _refs.handContainer.get()) {
        hand->anchoredPosition = {0.0f, isPortrait ? 0.0f : HAND_Y_LANDSCAPE};
    }
}

engine::Routine UIManager::UpdateView() {
    co_await engine::Frames(3);
    // The canvas scale belongs to the screen's new shape: after a turn the last layout's aspect is the
    // other orientation's, and a scale from it would put margins and tap thresholds off until the next
    // layout.
    const engine::DisplayMode display = engine::Screen::currentResolution();
    const auto nativeWidth = static_cast<float>(display.width);
    const auto nativeHeight = static_cast<float>(display.height);
    aspectRatio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (isPortrait) {
        // These tests must stay in step with FitFor: the side that the canvas matches there is the
        // side measured here. A tall portrait display 1440 wide gives 1440 / 1080, about 1.33
        // display pixels per unit.
        canvasScale = aspectRatio <= PORTRAIT_BASE ? nativeWidth / 1080.0f : nativeHeight / 1920.0f;
    } else {
        canvasScale = aspectRatio > LANDSCAPE_BASE ? nativeHeight / 1080.0f : nativeWidth / 1920.0f;
    }
    engine::Log::Info(TAG, engine::Concat("UpdateView isPortrait=", TrueFalse(isPortrait), " canvasScale",
                                          canvasScale, " w", display.width, " h", display.height));
    UpdateFov();
    // screenScale has to be fresh before the margins are worked out from it.
    CulcScreenSize();
    UpdateHeaderPosition();
    PaintScript::instance()->OnResolutionChanged();
    // Listeners are called a frame after the new layout, and that frame is spent only if there are
    // listeners.
    if (!_onScreenRotation.empty()) {
        co_await engine::NextFrame();
        FireScreenRotation();
    }
    if (Main* main = _refs.main.get()) {
        main->SetOrientation();
    }
    co_await engine::NextFrame();
    // Main is looked up again because a frame has passed since the last check.
    if (Main* main = _refs.main.get()) {
        main->RestoreMoss();
    }
}

} // namespace game
