/*
 * Derives the render size from the window size and an optional requested resolution, and maps
 * window pixels to render pixels. SetSize and SetResolution store their input and then run
 * UpdateRenderSize, so the render size follows whichever changed last. A request is kept with the
 * window size it was made for, because only their ratio is applied later. The state is static, so
 * the whole program shares one screen.
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// value * numerator / denominator rounded to the nearest integer, exactly.
int ScaleRounded(int value, int numerator, int denominator) {
    // Widened before multiplying, since the product of two ints can overflow an int. Adding half
    // the denominator rounds halves up for non-negative input: 1001 * 540 / 1080 is 500.5 and
    // gives 1082160 / 2160 = 501.
    long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((2 * product + denominator) / (2LL * denominator));
}

} // namespace

void Screen::SetSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
    UpdateRenderSize();
}

void Screen::SetResolution(int width, int height) {
    _requestedWidth = width;
    _requestedHeight = height;
    _requestWindowWidth = _windowWidth;
    _requestWindowHeight = _windowHeight;
    UpdateRenderSize();
}

void Screen::ResetResolution() {
    SetResolution(0, 0);
}

void Screen::UpdateRenderSize() {
    // The zeros from ResetResolution end up here, as does a request made before the window had a
    // size. This also keeps zero denominators out of ScaleRounded.
    if (_requestedWidth <= 0 || _requestedHeight <= 0 || _requestWindowWidth <= 0 ||
        _requestWindowHeight <= 0) {
        _renderWidth = _windowWidth;
        _renderHeight = _windowHeight;
        return;
    }
    // Each side keeps its fraction of the window; after a turn the fractions swap sides with it.
    bool turned = (_windowWidth < _windowHeight) != (_requestWindowWidth < _requestWindowHeight);
    // A 540 x 960 request on a 1080 x 1920 window that turns to 1920 x 1080 scales the width by
    // 960 / 1920 and the height by 540 / 1080, giving 960 x 540.
    int fromWidth = turned ? _requestWindowHeight : _requestWindowWidth;
    int toWidth = turned ? _requestedHeight : _requestedWidth;
    int fromHeight = turned ? _requestWindowWidth : _requestWindowHeight;
    int toHeight = turned ? _requestedWidth : _requestedHeight;
    _renderWidth = std::max(ScaleRounded(_windowWidth, toWidth, fromWidth), 1);
    _renderHeight = std::max(ScaleRounded(_windowHeight, toHeight, fromHeight), 1);
}

glm::ivec2 Screen::LoweredResolution(int width, int height, int maxShortSide) {
    int shorter = std::min(width, height);
    if (shorter <= 0) {
        return {width, height};
    }
    // The cap at 1 leaves smaller screens as they are; 1080 x 1920 with a limit of 720 becomes 720
    // x 1280.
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
    // Cleared before SetSize, whose UpdateRenderSize would otherwise scale 540 x 960 by the old
    // request.
    _requestedWidth = 0;
    _requestedHeight = 0;
    _requestWindowWidth = 0;
    _requestWindowHeight = 0;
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
