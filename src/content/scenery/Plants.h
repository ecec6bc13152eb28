#pragma once

#include "engine/render/MeshData.h"

#include <cstdint>

namespace content {

/// The kinds of plant a clump is grown as.
enum class PlantKind {
    Ribbon, ///< tall, narrow ribbons that lean and curl toward the light (vallisneria)
    Sword,  ///< a rosette of broad, pointed leaves arching out from the middle (an Amazon sword)
};

/// A clump of leaves standing on the origin, `height` world units tall, grown from `seed` (the same seed
/// gives the same clump). Leaves are single sheets seen from both sides, coloured at the vertices from a
/// dark base to a lighter tip. Each vertex's extras.x holds its height share squared (0 at the root, 1 at
/// the top), which the lit shader's tail wave reads as how far it sways.
engine::MeshData GrowPlant(PlantKind kind, float height, std::uint32_t seed);

} // namespace content
