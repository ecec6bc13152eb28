#pragma once

#include "engine/render/Image.h"

#include <glm/vec4.hpp>

namespace content {

/// How a fish is drawn into a picture.
struct PortraitSettings {
    int width = 256;
    int height = 160;
    /// World units across the picture's width; 0 fits the fish (with a margin) whatever its size.
    float worldWidth = 0.0f;
    glm::vec4 background{0.0f}; ///< straight-alpha RGBA 0..1; transparent by default
    int supersampling = 2;      ///< samples per pixel along each axis
};

/// Draws one fish type (id 0..34) seen from its right side, head to the right, by a small software
/// rasteriser: orthographic, flat-shaded triangles with the type's albedo, soft highlight and rim,
/// translucent fins over the body. No GL needed: shop thumbnails and contact sheets.
engine::Image DrawFishPortrait(int id, const PortraitSettings& settings = {});

} // namespace content
