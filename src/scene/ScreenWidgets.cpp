/*
 * Builds the elements the shop and the options screen are made of, from a bare rectangle up to the
 * whole screen frame. The helpers rest on each other: AddElement creates the object and its
 * RectTransform, AddCard paints a rounded background on it, and AddLabel and AddButton combine
 * these. BuildScreenFrame puts them together and returns pointers to the parts a screen fills in.
 * The cards share one small white picture, drawn by code at first use and tinted per element.
 */
#include "scene/ScreenWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

using engine::ui::RectTransform;

// A white rounded square with a one-pixel soft edge; sliced, its corners keep their radius at any size.
constexpr int CARD_SIDE = 64;
// Must stay below half of CARD_SIDE: 28 of 32 pixels leaves a straight stretch of 8 pixels in the
// middle of each edge.
constexpr float CARD_RADIUS = 28.0f;
// Canvas units per picture pixel at the corners: a radius of about 20 units.
constexpr float CARD_BORDER_SCALE = 0.7f;

// Both statics are made on the first call and kept until the program ends, so the reference stays
// valid for each card. The texture comes first because the sprite is made from it.
const engine::ui::Sprite& CardSprite() {
    static engine::ui::CanvasTexture texture = [] {
        engine::Image image;
        image.width = image.height = CARD_SIDE;
        image.rgba.resize(static_cast<size_t>(CARD_SIDE * CARD_SIDE * 4));
        const float half = CARD_SIDE * 0.5f;
        for (int y = 0; y < CARD_SIDE; ++y) {
            for (int x = 0; x < CARD_SIDE; ++x) {
                // Distance outside the rounded square, in pixels (negative inside).
                const float dx = std::max(std::abs(x + 0.5f - half) - (half - CARD_RADIUS), 0.0f);
                // Both distances count from the straight stretch, 4 pixels from the centre, and
                // are 0 alongside it. So the edges stay straight and only the corners are measured
                // as circles.
                const float dy = std::max(std::abs(y + 0.5f - half) - (half - CARD_RADIUS), 0.0f);
                const float outside = std::sqrt(dx * dx + dy * dy) - CARD_RADIUS;
                // Alpha falls from 1 to 0 over one pixel across the outline. Pixel (8, 8) has dx =
                // dy = 19.5, lies 0.42 inside and gets alpha 235; its neighbour (7, 8) lies 0.29
                // outside and gets 53.
                const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
                std::uint8_t* px = &image.rgba[static_cast<size_t>((y * CARD_SIDE + x) * 4)];
                // White even where the pixel is clear: alpha alone gives the shape, and the
                // element's colour gives the tint.
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
            }
        }
        return engine::ui::CanvasTexture(std::move(image));
    }();
    // The border of 31 pixels holds the whole curve of 28, so slicing stretches only the 2 pixels
    // in the middle. At CARD_BORDER_SCALE each border takes 21.7 canvas units.
    static const engine::ui::Sprite sprite =
        engine::ui::Sprite::Whole(texture, glm::vec4(CARD_SIDE * 0.5f - 1.0f));
    return sprite;
}

} // namespace

// The size is added to the span of the anchors: with anchors (0, 1) and (1, 1), a size of (0, 150)
// means the parent's full width and 150 units of height. The position moves the pivot from its
// place between the anchors, with y up, so a negative y goes down from a top anchor.
RectTransform& AddElement(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                          glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    auto& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

RectTransform& AddStretched(engine::GameObject& parent, const std::string& name, float left, float bottom,
                            float right, float top) {
    // Anchors at the parent's corners with no extra size cover it exactly; Stretch then applies
    // the margins, given as left, bottom, right, top.
    RectTransform& rt =
        AddElement(parent, name, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    rt.Stretch(left, bottom, right, top);
    return rt;
}

void AddCard(engine::GameObject& object, glm::vec4 colour) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.set_sprite(CardSprite());
    // Sliced is what keeps the corners round: stretched as a whole, the square picture would
    // distort them on a wide row.
    image.set_type(engine::ui::Image::Type::Sliced);
    image.set_borderScale(CARD_BORDER_SCALE);
    image.set_color(colour);
}

engine::ui::Text& AddLabel(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                           float fontSize, engine::ui::TextAnchor alignment, glm::vec4 colour) {
    RectTransform& rt = AddElement(parent, name, anchorMin, anchorMax, pivot, position, size);
    auto& text = rt.gameObject().AddComponent<engine::ui::Text>();
    text.set_fontSize(fontSize);
    text.set_alignment(alignment);
    text.set_color(colour);
    // Lets a press on the words reach what lies beneath, such as a button's card.
    text.raycastTarget = false;
    return text;
}

// The button starts without handlers; callers append theirs to onClick. The rectangle has to come
// first, because AddCard needs it.
engine::ui::Button& AddButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                              glm::vec4 colour, float fontSize) {
    RectTransform& rt = AddElement(parent, name, anchorMin, anchorMax, pivot, position, size);
    AddCard(rt.gameObject(), colour);
    auto& button = rt.gameObject().AddComponent<engine::ui::Button>();
    // A button that cannot be pressed says so through its label's colour; its card stays as it is.
    button.disabledColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.6f);
    // Callers find this label by the name "Text", so renaming it breaks them. The negative size
    // leaves a margin of 12 units at each side and 6 above and below.
    AddLabel(rt.gameObject(), "Text", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
             {-24.0f, -12.0f}, fontSize, engine::ui::TextAnchor::MiddleCenter);
    return button;
}

ScreenFrame BuildScreenFrame(engine::GameObject& panel) {
    // The frame only points at objects that belong to the scene, so it can be returned by value
    // and dropped after use.
    ScreenFrame frame;
    panel.AddComponent<engine::ui::CanvasGroup>();
    // The dim veil takes every press, so nothing behind the screen reacts.
    panel.AddComponent<engine::ui::Image>().set_color(ScreenPalette::DIM);

    // The veil sits on the panel and not on this container, so it still covers the screen's edges
    // when the container is inset.
    RectTransform& container = AddStretched(panel, "container", 0.0f, 0.0f, 0.0f, 0.0f);
    frame.container = &container.gameObject();
    // Stands out 20 units beyond the list on both sides and ends 20 units short of the container's
    // top and bottom.
    RectTransform& back = AddElement(*frame.container, "bg", {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.5f},
                                     {0.0f, 0.0f}, {SCREEN_LIST_WIDTH + 40.0f, -40.0f});
    AddCard(back.gameObject(), ScreenPalette::PANEL);

    // Takes 20 to 180 units below the container's top, which leaves 20 units before the list
    // begins at SCREEN_HEADER_HEIGHT.
    RectTransform& header = AddElement(*frame.container, "header", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f},
                                       {0.0f, -20.0f}, {SCREEN_LIST_WIDTH, SCREEN_HEADER_HEIGHT - 40.0f});
    frame.header = &header.gameObject();
    // The pivot is at the middle of the right edge, so the button ends 10 units inside the list's
    // right edge and is centred in the header's height.
    frame.close = &AddButton(*frame.container, "BtnBack", {0.5f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f},
                             {SCREEN_LIST_WIDTH * 0.5f - 10.0f, -SCREEN_HEADER_HEIGHT * 0.5f},
                             {240.0f, 110.0f}, ScreenPalette::QUIET, 40.0f);

    // The list hangs from the header; its top edge stands at the header's foot.
    RectTransform& list =
        AddElement(*frame.container, "Scroll View", {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 1.0f},
                   {0.0f, -SCREEN_HEADER_HEIGHT}, {SCREEN_LIST_WIDTH, -SCREEN_HEADER_HEIGHT - 30.0f});
    // The list's height is the container's less 230: 200 for the header and 30 left free at the
    // foot. In a container of 1920 units it is 1690 high.
    frame.list = &list.gameObject();
    RectTransform& viewport = AddStretched(*frame.list, "Viewport", 0.0f, 0.0f, 0.0f, 0.0f);
    // The viewport's plain picture is what a drag between rows grabs; the mask does not draw it.
    viewport.gameObject().AddComponent<engine::ui::Image>().set_color(glm::vec4(1.0f));
    viewport.gameObject().AddComponent<engine::ui::Mask>().showMaskGraphic = false;
    // Anchor and pivot are both at the top, so added height extends the content downwards and the
    // first row stays at the viewport's top edge.
    RectTransform& content = AddElement(viewport.gameObject(), "Content", {0.0f, 1.0f}, {1.0f, 1.0f},
                                        {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    frame.content = &content.gameObject();
    auto& stack = content.gameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
    // With rows of 150 units the first starts 10 below the content's top and the second at 176.
    // The larger padding at the foot keeps the last row off the edge.
    stack.spacing = 16.0f;
    stack.paddingTop = 10.0f;
    stack.paddingBottom = 30.0f;
    auto& scroll = frame.list->AddComponent<engine::ui::ScrollRect>();
    scroll.content = &content;
    scroll.viewport = &viewport;
    return frame;
}

} // namespace scene
