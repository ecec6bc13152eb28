#pragma once

#include "engine/render/Image.h"

namespace content {

/// The pictures of the services: the two sibling apps' banners (one for Japanese, one for every other
/// language: the Japanese one turns the layout around under a band of waves) and the cards of the ads
/// built into the app. Painted in the tank's family: deep water tones, soft shapes, nothing loud.
enum class ServicePicture {
    ZorvikBanner,
    ZorvikBannerJa,
    KelmarBanner,
    KelmarBannerJa,
    AdZorvik,  ///< an ad card: the star-gazing sibling app, a night sky over calm water
    AdKelmar,  ///< an ad card: the garden sibling app, leaves in a glass jar
    AdTankTip, ///< an ad card: a tip about the tank, fish gathering at a flake of food
};

inline constexpr int BANNER_WIDTH = 900;
inline constexpr int BANNER_HEIGHT = 260;
inline constexpr int AD_CARD_WIDTH = 800;
inline constexpr int AD_CARD_HEIGHT = 560;

/// Paints one picture (BANNER_* or AD_CARD_* pixels). Pure and deterministic.
[[nodiscard]] engine::Image PaintServicePicture(ServicePicture picture);

} // namespace content
