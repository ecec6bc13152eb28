#pragma once

#include "engine/core/Screen.h"

#include <glm/vec2.hpp>
#include <optional>

namespace platform {

/// Cut-out margins in pixels as they lie when the device is held in portrait (a notch at the top, a
/// gesture bar at the bottom). They turn with the device.
struct CutoutMargins {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

/// The orientation a desktop window of `width` x `height` reports: portrait when narrower than tall,
/// otherwise the landscape side that was asked for last (landscape-left unless landscape-right was).
engine::ScreenOrientation ReportedOrientation(int width, int height, engine::ScreenOrientation lastLandscape);

/// The window size that carries out an orientation request on the desktop: a fixed request that
/// contradicts the window's shape swaps width and height; AutoRotation and a request the shape already
/// meets change nothing.
std::optional<glm::ivec2> TurnedSize(int width, int height, engine::ScreenOrientation request);

/// The portrait margins turned to `orientation`: in landscape-left the device's top lies on the left,
/// in landscape-right on the right.
CutoutMargins TurnedMargins(const CutoutMargins& portrait, engine::ScreenOrientation orientation);

} // namespace platform
