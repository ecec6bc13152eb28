#pragma once

#include "IconShape.h"

namespace icon {

/// Nerilo's icon: a small tank seen from the front with water, light, sand, plants, a stone, two fish and
/// bubbles, in a frame with a dark rim.
Icon TankIcon();

} // namespace icon
