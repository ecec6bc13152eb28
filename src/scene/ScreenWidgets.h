#pragma once

#include "engine/ui/TextLayout.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace scene {

// The colours of the shop and the options screen: deep, see-through water tones with white text, so the
// tank still shows through and every background stays calm behind them.
struct ScreenPalette {
    static constexpr glm::vec4 DIM{0.01f, 0.05f, 0.08f, 0.45f};
    // Dense enough that no bright picture of the tank competes with the rows.
    static constexpr glm::vec4 PANEL{0.04f, 0.15f, 0.21f, 0.95f};
    static constexpr glm::vec4 CARD{0.55f, 0.80f, 0.88f, 0.14f};
    static constexpr glm::vec4 HEADER{0.55f, 0.80f, 0.88f, 0.10f};
    static constexpr glm::vec4 ACCENT{0.18f, 0.56f, 0.62f, 0.95f};
    static constexpr glm::vec4 QUIET{0.75f, 0.88f, 0.92f, 0.22f};
    static constexpr glm::vec4 TEXT{0.97f, 0.99f, 1.0f, 1.0f};
    static constexpr glm::vec4 SOFT_TEXT{0.76f, 0.88f, 0.92f, 1.0f};
    static constexpr glm::vec4 GOLD_TEXT{1.0f, 0.88f, 0.58f, 1.0f};
};

// An element under `parent` pinned by its anchors and pivot, at `position` with `size` (canvas units).
engine::ui::RectTransform& AddElement(engine::GameObject& parent, const std::string& name,
                                      glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                      glm::vec2 position, glm::vec2 size);
// An element stretched over its parent with margins (left, bottom, right, top).
engine::ui::RectTransform& AddStretched(engine::GameObject& parent, const std::string& name, float left,
                                        float bottom, float right, float top);

// A rounded, softly edged card in `colour` on `object` (which needs a RectTransform).
void AddCard(engine::GameObject& object, glm::vec4 colour);

// A label filling `object`'s child `name` placed by the same rules as AddElement; it takes no pointer.
engine::ui::Text& AddLabel(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                           float fontSize, engine::ui::TextAnchor alignment,
                           glm::vec4 colour = ScreenPalette::TEXT);

// A rounded button named `name` with a centred child label "Text".
engine::ui::Button& AddButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                              glm::vec4 colour, float fontSize);

// The frame both screens share, built into `panel` (a full-screen element): the panel's fade group over a
// dimmed tank, its "container" (whose top and bottom follow the safe area), a close button "BtnBack"
// at the container's top right and the scrolled list "Scroll View/Viewport/Content" below the header,
// whose rows stack from the top.
struct ScreenFrame {
    engine::GameObject* container = nullptr;
    engine::GameObject* header = nullptr;
    engine::ui::Button* close = nullptr;
    engine::GameObject* list = nullptr;
    engine::GameObject* content = nullptr;
};
// The header's height and the list's width, in canvas units.
inline constexpr float SCREEN_HEADER_HEIGHT = 200.0f;
inline constexpr float SCREEN_LIST_WIDTH = 1000.0f;
ScreenFrame BuildScreenFrame(engine::GameObject& panel);

} // namespace scene
