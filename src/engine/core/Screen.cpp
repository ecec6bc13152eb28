#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void Screen::SetSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
    UpdateRenderSize();
}

void Screen::SetResolution(int width, int height) {
    _requestedWidth = width;
    _requestedHeight = height;
    UpdateRenderSize();
}

void Screen::ResetResolution() {
    SetResolution(0, 0);
}

void Screen::UpdateRenderSize() {
    if (_requestedWidth <= 0 || _requestedHeight <= 0) {
        _renderWidth = _windowWidth;
        _renderHeight = _windowHeight;
        return;
    }
    int width = _requestedWidth;
    int height = _requestedHeight;
    // The device turned since the request: the lowered picture turns with it.
    if ((width < height) != (_windowWidth < _windowHeight)) {
        std::swap(width, height);
    }
    _renderWidth = width;
    _renderHeight = height;
}

glm::ivec2 Screen::LoweredResolution(int width, int height, int maxShortSide) {
    int shorter = std::min(width, height);
    if (shorter <= 0) {
        return {width, height};
    }
    double factor = std::min(static_cast<double>(maxShortSide) / shorter, 1.0);
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(width * factor)),
            static_cast<int>(std::nearbyint(height * factor))};
}

glm::vec2 Screen::WindowToRender(glm::vec2 windowPixels) {
    if (_windowWidth <= 0 || _windowHeight <= 0) {
        return windowPixels;
    }
    return {windowPixels.x * static_cast<float>(_renderWidth) / static_cast<float>(_windowWidth),
            windowPixels.y * static_cast<float>(_renderHeight) / static_cast<float>(_windowHeight)};
}

void Screen::SetSafeAreaMargins(float left, float right, float top, float bottom) {
    _marginLeft = left;
    _marginRight = right;
    _marginTop = top;
    _marginBottom = bottom;
}

PixelRect Screen::safeArea() {
    glm::vec2 bottomLeft = WindowToRender({_marginLeft, _marginBottom});
    glm::vec2 topRight = WindowToRender(
        {static_cast<float>(_windowWidth) - _marginRight, static_cast<float>(_windowHeight) - _marginTop});
    return {bottomLeft.x, bottomLeft.y, std::max(topRight.x - bottomLeft.x, 0.0f),
            std::max(topRight.y - bottomLeft.y, 0.0f)};
}

void Screen::Reset() {
    _requestedWidth = 0;
    _requestedHeight = 0;
    SetSize(540, 960);
    _display = DisplayMode{};
    SetSafeAreaMargins(0.0f, 0.0f, 0.0f, 0.0f);
    _orientation = ScreenOrientation::Portrait;
    _requested = ScreenOrientation::AutoRotation;
    _sleepTimeout = SleepTimeout::SystemSetting;
}

const char* ToString(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    }
    return "AutoRotation";
}

} // namespace engine
