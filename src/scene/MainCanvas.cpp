#include "scene/MainCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/UIManager.h"
#include "scene/UiSkin.h"

#include <functional>

namespace scene {
namespace {

using content::UiPicture;
using engine::GameObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
namespace colours = ui_colours;

constexpr float PANEL_BORDER_SCALE = 0.7f;
constexpr float BODY_FONT = 42.0f;

RectTransform& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    auto& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

RectTransform& Stretched(GameObject& parent, const char* name, float margin = 0.0f) {
    RectTransform& rt = Element(parent, name, glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    rt.Stretch(margin, margin, margin, margin);
    return rt;
}

engine::ui::Image& Picture(GameObject& object, UiPicture picture, glm::vec4 colour) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.set_sprite(UiSprite(picture));
    image.set_type(engine::ui::Image::Type::Sliced);
    image.set_borderScale(PANEL_BORDER_SCALE);
    image.set_color(colour);
    return image;
}

// The look of a panel on an element without a graphic of its own: a soft shadow just below and around
// it, then the rounded panel. Children added later draw over both.
engine::ui::Image& Backdrop(GameObject& panel, float spread, glm::vec4 colour) {
    RectTransform& shadow = Stretched(panel, "shadow", -spread);
    shadow.anchoredPosition.y -= spread * 0.35f;
    Picture(shadow.gameObject(), UiPicture::Shadow, colours::SHADOW).raycastTarget = false;
    return Picture(Stretched(panel, "frame").gameObject(), UiPicture::Panel, colour);
}

engine::ui::Text& StretchedLabel(GameObject& parent, const char* name, float fontSize, TextAnchor alignment,
                                 glm::vec4 colour) {
    auto& text = Stretched(parent, name).gameObject().AddComponent<engine::ui::Text>();
    text.set_fontSize(fontSize);
    text.set_alignment(alignment);
    text.set_color(colour);
    text.raycastTarget = false;
    return text;
}

engine::ui::Button& Pressable(GameObject& object, std::function<void()> onClick) {
    auto& button = object.AddComponent<engine::ui::Button>();
    button.onClick.push_back(std::move(onClick));
    button.pressedColor = {0.82f, 0.88f, 0.9f, 1.0f};
    button.disabledColor = {0.7f, 0.72f, 0.74f, 0.55f};
    return button;
}

// A popup button: a filled rounded bar with its label as the child "Text".
RectTransform& PopupButton(GameObject& window, const char* name, glm::vec2 position, glm::vec2 size,
                           glm::vec4 colour, std::function<void()> onClick) {
    RectTransform& rt = Element(window, name, {0.5f, 0.0f}, position, size);
    Picture(rt.gameObject(), UiPicture::Panel, colour);
    Pressable(rt.gameObject(), std::move(onClick));
    StretchedLabel(rt.gameObject(), "Text", 44.0f, TextAnchor::MiddleCenter, colours::ON_PANEL)
        .set_bold(true);
    return rt;
}

void BuildPopupWindow(GameObject& canvas) {
    RectTransform& root = Stretched(canvas, "PopupWindow");
    GameObject& popup = root.gameObject();
    // The dim glass behind the window also keeps every press off what lies below.
    popup.AddComponent<engine::ui::Image>().set_color(colours::DIM);
    auto& group = popup.AddComponent<engine::ui::CanvasGroup>();

    RectTransform& window = Element(popup, "window", glm::vec2(0.5f), {0.0f, 40.0f}, {822.0f, 676.0f});
    Backdrop(window.gameObject(), 48.0f, colours::GLASS);

    RectTransform& mask = Element(window.gameObject(), "thumbnailMask", {0.5f, 1.0f}, {0.0f, -190.0f},
                                  {game::PopupWindow::THUMBNAIL_MASK_WIDTH, 280.0f});
    mask.gameObject().AddComponent<engine::ui::Mask>();
    RectTransform& thumbnailRT =
        Element(mask.gameObject(), "thumbnail", glm::vec2(0.5f), {}, {280.0f, 280.0f});
    auto& thumbnail = thumbnailRT.gameObject().AddComponent<engine::ui::RawImage>();
    thumbnail.raycastTarget = false;

    RectTransform& textRT = Stretched(window.gameObject(), "Text");
    textRT.set_offsetMin({56.0f, 240.0f});
    textRT.set_offsetMax({-56.0f, -44.0f});
    auto& txt = textRT.gameObject().AddComponent<engine::ui::Text>();
    txt.set_fontSize(BODY_FONT);
    txt.set_alignment(TextAnchor::MiddleCenter);
    txt.set_color(colours::INK);
    txt.set_lineSpacing(1.05f);
    txt.raycastTarget = false;

    auto popupWindow = [] { return game::PopupWindow::instance(); };
    RectTransform& ok = PopupButton(window.gameObject(), "btnOK", {0.0f, game::PopupWindow::OK_Y},
                                    {game::PopupWindow::OK_WIDTH, game::PopupWindow::OK_HEIGHT},
                                    colours::ACCENT, [popupWindow] { popupWindow()->OnClickOK(); });
    RectTransform& cancel = PopupButton(window.gameObject(), "btnCancel", {137.0f, game::PopupWindow::OK_Y},
                                        {game::PopupWindow::OK_WIDTH, game::PopupWindow::OK_HEIGHT},
                                        colours::QUIET, [popupWindow] { popupWindow()->OnClickCancel(); });
    RectTransform& reward = PopupButton(window.gameObject(), "btnReward", {0.0f, game::PopupWindow::OK_Y},
                                        {game::PopupWindow::OK_WIDE_WIDTH, game::PopupWindow::OK_HEIGHT},
                                        colours::WARM, [popupWindow] { popupWindow()->OnClickReward(); });

    popup.AddComponent<game::PopupWindow>(game::PopupWindowParts{.cg = group,
                                                                 .txt = txt,
                                                                 .btnReward = &reward.gameObject(),
                                                                 .btnCancel = cancel,
                                                                 .btnOK = ok,
                                                                 .window = window,
                                                                 .thumbnail = thumbnail});
}

} // namespace

GameObject& BuildMainCanvas(engine::Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    auto& layout = canvas.AddComponent<engine::ui::Canvas>();
    layout.referenceResolution = {1080.0f, 1920.0f};
    layout.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;

    BuildPopupWindow(canvas);

    GameObject& controller = scene.CreateObject("UIManager");
    controller.AddComponent<game::UIManager>(game::UIManagerRefs{.canvasTF = &canvas});
    return canvas;
}

} // namespace scene
