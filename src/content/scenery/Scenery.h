#pragma once

#include "engine/render/Image.h"

#include <glm/vec3.hpp>

namespace content {

/// Number of background pictures (`bg_type` 0 to 9).
inline constexpr int BACKGROUND_NUM = 10;

/// Side of a background picture in pixels. The picture is square because the background plane must
/// fill both a portrait view (a tall strip of its middle) and a landscape view (a wide band of its
/// middle, seen 90 degrees turned in the layout); the middle of each axis holds what matters. The
/// background stands behind the water and is meant to look soft, so 512 is enough and paints 4 times
/// faster than 1024.
inline constexpr int BACKGROUND_SIZE = 512;

/// A short name of a background's mood ("planted", "stones", ...); types outside 0..9 give type 0's.
const char* BackgroundName(int type);

/// The colour of the sand in background `type` (others give type 0's), so that the tank's floor can
/// run on into the picture's far bank.
glm::vec3 BackgroundSand(int type);

/// The mean colour of `PaintSandFloor`'s picture: the floor's tint is the background's sand over this.
inline constexpr glm::vec3 SAND_FLOOR_MEAN{0.79f, 0.72f, 0.6f};

/// Paints background `type` (0..9; others give 0) at `size` x `size` pixels. Tens of milliseconds:
/// paint the chosen one when it is shown, not all ten at start-up.
engine::Image PaintBackground(int type, int size = BACKGROUND_SIZE);

/// A sandy floor with pebbles that tiles in both directions, `size` x `size`.
engine::Image PaintSandFloor(int size = 512);

/// The water's surface seen from below: a pale net of rippled light over a soft glow, alpha carrying
/// the light; tiles in both directions, `size` x `size`.
engine::Image PaintSurfaceShimmer(int size = 256);

/// A soft vertical shaft of light (white, alpha carries the light), bright at the top, fading down
/// and toward both sides; drawn additively by the `SunShaft` node.
engine::Image PaintSunShaft(int width = 128, int height = 512);

/// A tangent-space normal map of gentle water ripples that tiles in both directions (what
/// `DistortionMove` scrolls). RGB = normal * 0.5 + 0.5, alpha 255.
engine::Image PaintDistortionNormalMap(int size = 256);

/// A soft bubble sprite: a clear ring with a highlight, transparent elsewhere, `size` x `size`.
engine::Image PaintBubble(int size = 64);

/// The soft dark blot an animal on the sand casts below itself: black, most opaque in the middle and
/// fading to nothing at the picture's edge.
engine::Image PaintSoftShadow(int size = 32);

} // namespace content
