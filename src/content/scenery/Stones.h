#pragma once

#include "engine/render/MeshData.h"

#include <cstdint>

namespace content {

/// A rounded river stone resting on the origin, `size` world units across at its widest and about half
/// as tall, grown from `seed` (the same seed gives the same stone): a lumpy, flattened ball whose
/// underside sinks below y = 0 into the sand. Coloured at the vertices, mottled grey-brown, darker
/// toward the sand where little light reaches.
engine::MeshData GrowStone(float size, std::uint32_t seed);

} // namespace content
