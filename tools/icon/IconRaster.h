#pragma once

#include "IconShape.h"
#include "engine/render/Image.h"

namespace icon {

/// Paints `icon` into a square picture `size` pixels wide, anti-aliased (each pixel's coverage measured
/// over 16 rows and exact spans), on a transparent background.
engine::Image Rasterize(const Icon& icon, int size);

} // namespace icon
