/*
 * Stateless rules that tie a window's shape to a device orientation. They derive the reported
 * orientation from a size, find the swapped size that fulfils a request, and move portrait cut-out
 * margins to the edges they occupy after a turn.
 */
#include "platform/device/Orientation.h"

namespace platform {

using engine::ScreenOrientation;

ScreenOrientation ReportedOrientation(int width, int height, ScreenOrientation lastLandscape) {
    // A square window, say 800 x 800, is not narrower than tall and so reports a landscape side.
    if (width < height) {
        return ScreenOrientation::Portrait;
    }
    return lastLandscape == ScreenOrientation::LandscapeRight ? ScreenOrientation::LandscapeRight
                                                              : ScreenOrientation::LandscapeLeft;
}

std::optional<glm::ivec2> TurnedSize(int width, int height, ScreenOrientation request) {
    bool portraitShape = width < height;
    switch (request) {
    case ScreenOrientation::Portrait:
        // A square also meets a portrait request, since swapping equal sides would change nothing.
        if (!portraitShape && width != height) {
            return glm::ivec2(height, width);
        }
        return std::nullopt;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight:
        if (portraitShape) {
            return glm::ivec2(height, width);
        }
        return std::nullopt;
    case ScreenOrientation::AutoRotation:
        return std::nullopt;
    }
    return std::nullopt;
}

CutoutMargins TurnedMargins(const CutoutMargins& portrait, ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::LandscapeLeft:
        // Turned a quarter counter-clockwise: top goes left, left goes bottom.
        return {
            .top = portrait.right, .bottom = portrait.left, .left = portrait.top, .right = portrait.bottom};
    case ScreenOrientation::LandscapeRight:
        // Turned a quarter clockwise, so a notch of 80 at the portrait top comes back as right =
        // 80.
        return {
            .top = portrait.left, .bottom = portrait.right, .left = portrait.bottom, .right = portrait.top};
    case ScreenOrientation::Portrait:
    case ScreenOrientation::AutoRotation:
        return portrait;
    }
    return portrait;
}

} // namespace platform
