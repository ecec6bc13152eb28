#pragma once

#include "engine/render/MeshData.h"

#include <cstdint>

namespace content {

/// A weathered branch lying on the sand along x, `length` world units long, grown from `seed` (the same
/// seed gives the same piece): a thick end half sunk in the sand, a limb that tapers and lifts toward its
/// tip, and one side branch reaching up and back. Coloured at the vertices, grey-brown with darker grain
/// along its length and darker underneath.
engine::MeshData GrowDriftwood(float length, std::uint32_t seed);

} // namespace content
