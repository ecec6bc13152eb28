#pragma once

#include "IconShape.h"

#include <string>

namespace icon {

/// `icon` as a scalable SVG document with the same shapes, paints and clip.
std::string ToSvg(const Icon& icon);

} // namespace icon
