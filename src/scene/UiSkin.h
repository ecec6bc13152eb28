#pragma once

#include "content/ui/UiSheet.h"
#include "engine/ui/Sprite.h"

#include <glm/vec4.hpp>

namespace engine::ui {
class CanvasTexture;
}

namespace scene {

// The UI sheet as one canvas texture, painted on first use and kept for the process.
const engine::ui::CanvasTexture& UiSheetTexture();
// A picture of the sheet as a sprite (with its nine-slice borders).
engine::ui::Sprite UiSprite(content::UiPicture picture);

// The colours of the screen, in one calm family with the tank: deep water for panels, pale glass for
// the popup, one teal for what the user is asked to press.
namespace ui_colours {
inline constexpr glm::vec4 PANEL{0.03f, 0.12f, 0.17f, 0.52f};
inline constexpr glm::vec4 SHADOW{0.0f, 0.03f, 0.06f, 0.32f};
inline constexpr glm::vec4 ON_PANEL{0.93f, 0.97f, 0.98f, 1.0f};
inline constexpr glm::vec4 ON_PANEL_SOFT{0.72f, 0.84f, 0.88f, 1.0f};
// Opaque: nothing beneath a dialog may read through it.
inline constexpr glm::vec4 GLASS{0.95f, 0.975f, 0.98f, 1.0f};
inline constexpr glm::vec4 INK{0.1f, 0.19f, 0.24f, 1.0f};
inline constexpr glm::vec4 ACCENT{0.12f, 0.52f, 0.6f, 1.0f};
inline constexpr glm::vec4 QUIET{0.5f, 0.6f, 0.65f, 1.0f};
inline constexpr glm::vec4 WARM{0.86f, 0.6f, 0.27f, 1.0f};
inline constexpr glm::vec4 DIM{0.01f, 0.05f, 0.08f, 0.38f};
inline constexpr glm::vec4 PROMPT{96.0f / 255.0f, 1.0f, 1.0f, 1.0f};
} // namespace ui_colours

} // namespace scene
