#pragma once

#include "engine/render/Image.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace content {

/// Size of a fish's albedo picture: the side view above, the strip of paired fins and limbs below.
inline constexpr int FISH_TEXTURE_WIDTH = 256;
inline constexpr int FISH_TEXTURE_HEIGHT = 160;

/// How one fish type looks: its painted pattern and the light its surfaces take.
struct FishMaterial {
    /// Side view and fin strip as laid out in FishModel.h; alpha is the opacity of each texel (low on
    /// fins, below 1 on the body of translucent animals such as shrimp).
    engine::Image albedo;
    glm::vec3 specular{0.35f};       ///< colour of the soft highlight
    float shininess = 24.0f;         ///< highlight exponent (higher: smaller)
    glm::vec3 rim{0.6f, 0.8f, 1.0f}; ///< colour of the rim light on the body's outline
    float rimStrength = 0.35f;       ///< 0..1
    glm::vec3 finColour{1.0f};       ///< colour of light seen through the fins
    float finOpacity = 0.3f;         ///< typical opacity of the fins, 0..1
    float bodyOpacity = 1.0f;        ///< typical opacity of the body, 0..1
    /// The shimmer of the skin's reflecting layers (a neon's stripe, a rasbora's flank): colour and
    /// strength (0 on matte kinds).
    glm::vec4 sheen{0.0f};
};

/// The material of a fish type id (0..34; others give id 0). Paints the albedo, about a millisecond:
/// call it when a type is first shown, not for all types at start-up.
FishMaterial MakeFishMaterial(int id);

} // namespace content
