#pragma once

#include "engine/render/Image.h"

#include <array>
#include <glm/vec4.hpp>

namespace content {

/// The pictures of the screen's UI, all on one sheet so that the canvas draws them with one texture.
enum class UiPicture {
    Panel,        ///< a rounded rectangle, for nine-slice panels and buttons
    Shadow,       ///< the soft shadow a panel casts, nine-slice
    Ring,         ///< a thin ring: the ripple of a tap
    Dot,          ///< a small disc: the new-button badge
    IconClock,    ///< menu: clock mode
    IconOptions,  ///< menu: options (a gear)
    IconShop,     ///< menu: shop (a bag)
    IconCleanup,  ///< menu: cleanup (a sponge with sparkles)
    Hand,         ///< the tutorial hand, finger up
    BatteryFrame, ///< the outline of the clock's battery
    Bolt,         ///< the clock's charging mark
    COUNT
};

/// Where a picture lies on the sheet, in pixels from the top left, and its nine-slice borders in pixels
/// (left, bottom, right, top; zero for pictures drawn whole).
struct UiCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glm::vec4 border{0.0f};
};

/// The sheet: white shapes on transparent pixels (code tints them), with each picture's cell.
struct UiSheet {
    engine::Image image;
    std::array<UiCell, static_cast<size_t>(UiPicture::COUNT)> cells{};

    [[nodiscard]] const UiCell& cell(UiPicture picture) const { return cells[static_cast<size_t>(picture)]; }
};

/// Paints the sheet. Pure and deterministic; about a millisecond.
UiSheet PaintUiSheet();

} // namespace content
