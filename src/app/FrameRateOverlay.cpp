/*
 * Builds a canvas with a dark panel and one line of text, then rewrites that line at a fixed
 * interval from the frame statistics. AddTo makes the objects and starts the first counting
 * interval; Update divides the frames counted since the last refresh by the time passed, then has
 * PlaceInSafeArea move the panel. The statistics are held by plain pointer, so they must outlive
 * the scene that owns the counter.
 */
#include "app/FrameRateOverlay.h"

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace app {
namespace {

// Over the game's own canvases, which stay far below this.
constexpr int OVERLAY_SORTING_ORDER = 10000;
constexpr glm::vec2 PANEL_SIZE{300.0f, 52.0f};
constexpr float PANEL_MARGIN = 12.0f;
constexpr float FONT_SIZE = 32.0f;

} // namespace

FrameRateOverlay& FrameRateOverlay::AddTo(engine::Scene& scene, const engine::FrameStats& stats) {
    engine::GameObject& canvasObject = scene.CreateObject("FrameRateCanvas");
    canvasObject.AddComponent<engine::ui::Canvas>().sortingOrder = OVERLAY_SORTING_ORDER;

    engine::GameObject& panel = scene.CreateObject("frameRate", &canvasObject.transform());
    auto& rect = panel.AddComponent<engine::ui::RectTransform>();
    // All points sit at (1, 1), the top right corner, which is why PlaceInSafeArea works with
    // negative offsets.
    rect.SetAnchors(glm::vec2(1.0f), glm::vec2(1.0f), glm::vec2(1.0f));
    rect.sizeDelta = PANEL_SIZE;
    auto& backing = panel.AddComponent<engine::ui::Image>();
    backing.set_color({0.0f, 0.0f, 0.0f, 0.55f});
    backing.raycastTarget = false;

    engine::GameObject& label = scene.CreateObject("Text", &panel.transform());
    label.AddComponent<engine::ui::RectTransform>().Stretch(10.0f, 0.0f, 10.0f, 0.0f);
    auto& text = label.AddComponent<engine::ui::Text>();
    text.set_fontSize(FONT_SIZE);
    text.set_alignment(engine::ui::TextAnchor::MiddleLeft);
    text.set_wrap(false);
    text.set_richText(false);
    text.set_color({0.75f, 1.0f, 0.8f, 1.0f});
    text.raycastTarget = false;

    auto& overlay = canvasObject.AddComponent<FrameRateOverlay>();
    overlay._stats = &stats;
    overlay._text = text;
    overlay._panel = rect;
    overlay._shownAt = engine::Time::realtimeSinceStartup();
    overlay._framesAtShow = stats.frames();
    return overlay;
}

std::string FrameRateOverlay::Describe(double framesPerSecond, double frameSeconds) {
    char line[48];
    std::snprintf(line, sizeof line, "%.1f fps  %.1f ms", framesPerSecond, frameSeconds * 1000.0);
    return line;
}

void FrameRateOverlay::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    // Besides setting the pace, this keeps the divisor below at REFRESH_SECONDS or more, so it
    // can't be zero.
    if (_stats == nullptr || now - _shownAt < REFRESH_SECONDS) {
        return;
    }
    // 15 new frames in 0.503 s give 29.8 fps. The real time passed is used, since a refresh falls
    // on a frame and so a little late.
    const double framesPerSecond = static_cast<double>(_stats->frames() - _framesAtShow) / (now - _shownAt);
    // Time and frame count move on together; otherwise the next quotient would mix two different
    // intervals.
    _shownAt = now;
    _framesAtShow = _stats->frames();
    if (engine::ui::Text* text = _text.get()) {
        text->set_text(Describe(framesPerSecond, _stats->recentMean()));
    }
    PlaceInSafeArea();
}

// The safe area changes with a turn of the device; the corner is found again at each refresh.
void FrameRateOverlay::PlaceInSafeArea() {
    engine::ui::RectTransform* panel = _panel.get();
    auto* canvas = GetComponent<engine::ui::Canvas>();
    // The scale is a divisor below. Until it is positive the panel stays where it is, and the next
    // refresh tries again.
    if (panel == nullptr || canvas == nullptr || canvas->scaleFactor() <= 0.0f) {
        return;
    }
    const engine::PixelRect safe = engine::Screen::safeArea();
    const float scale = canvas->scaleFactor();
    // The safe area's y counts from the bottom: 960 pixels high with y 40 and height 840 leaves 80
    // at the top.
    const float top = static_cast<float>(engine::Screen::height()) - (safe.y + safe.height);
    const float right = static_cast<float>(engine::Screen::width()) - (safe.x + safe.width);
    // Screen pixels become canvas units before the margin is added: 80 pixels at scale 2 give -(40
    // + 12) = -52.
    panel->anchoredPosition = {-(right / scale + PANEL_MARGIN), -(top / scale + PANEL_MARGIN)};
}

} // namespace app
