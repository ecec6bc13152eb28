#pragma once

#include "engine/render/Image.h"

namespace scene {

// The painted pictures the tank's first frames show. Painting them takes longer than anything else in
// the app's start, and none of it needs the window, so StartPaintingTankPictures sets them all going on
// low-priority worker threads before the window opens; the scene takes each one where it is built and
// waits only for what is not done yet. A picture never started, or already taken once (a second scene
// in the same process), is painted when it is asked for: every picture is the same whoever paints it.
//
// Main thread only.

// Side of the sand floor's repeating picture, in pixels.
inline constexpr int SAND_PICTURE_SIZE = 384;

// Starts painting every picture below, the background of the stored `bg_type` included. Once per
// process; later calls do nothing.
void StartPaintingTankPictures();

// The glass's moss picture: still in the making when it is not needed at once (see PaintScript).
[[nodiscard]] engine::PendingImage TakeMossPicture();
[[nodiscard]] engine::Image TakeSandFloorPicture();
[[nodiscard]] engine::Image TakeSurfaceShimmerPicture();
[[nodiscard]] engine::Image TakeRippleMapPicture();
// Background `type`: the one started early when it is that type, else painted now.
[[nodiscard]] engine::Image TakeBackgroundPicture(int type);

} // namespace scene
