/*
 * Builds the main screen's interface as a tree of scene objects and wires it to the game's
 * components. Small helpers create one element, picture, label or button each, and the panel
 * builders combine them; BuildMainCanvas calls those builders in drawing order, bottom layer
 * first. Parts reach the components as references, handles or pointers, with UIManager created
 * last because it takes something from nearly every panel. Button callbacks run the other way:
 * they look up UIManager or PopupWindow when pressed, since neither exists yet while its buttons
 * are being built. The objects belong to the scene, so the references passed around here own
 * nothing.
 */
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
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/screens/CircleOutline.h"
#include "game/screens/ClockText.h"
#include "game/screens/HandInstruction.h"
#include "game/screens/Menu.h"
#include "game/screens/Options.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/Ripple.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "game/sim/FoodShrimp.h"
#include "scene/OptionsCanvas.h"
#include "scene/ShopCanvas.h"
#include "scene/TankTemplates.h"
#include "scene/UiSkin.h"

#include <array>
#include <functional>
#include <string>

namespace scene {
namespace {

using content::UiPicture;
using engine::GameObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
namespace colours = ui_colours;

// One name serves both ends: RegisterRipple files the template under it and UIManager receives it
// to ask for ripples, so the two cannot drift apart.
constexpr const char* RIPPLE_TEMPLATE = "ripple";
// The cancel button beside the OK button (which stands at -137, 296 wide): a gap between them and the
// pair centred in the window.
constexpr float CANCEL_X = 157.0f;
// With these numbers OK covers -285 to 11 and cancel 27 to 287, which leaves a gap of 16 and puts
// the pair's middle at 1. A change to either width or position has to be worked through for both
// buttons.
constexpr float CANCEL_WIDTH = 260.0f;
// Replaces PANEL_BORDER_SCALE on the clock's shade, whose soft border has to take up far more of
// the picture than a panel's does.
constexpr float CLOCK_SHADE_BORDER_SCALE = 5.0f;

// Applied by Picture to each sliced image it makes, so panels, shadows and popup buttons share one
// corner size.
constexpr float PANEL_BORDER_SCALE = 0.7f;
constexpr float BODY_FONT = 42.0f;

// Creates a child with both anchors on one point, so `size` is its plain size and `position` runs
// from that anchor to the pivot. The pivot keeps its default; callers that set it afterwards move
// the rectangle around the same anchored position. Both values are in canvas units with y pointing
// up, so an element hung from a top edge takes a negative y.
RectTransform& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    auto& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// Creates a child that follows its parent's size, `margin` inside each edge. A negative margin
// makes it larger than the parent, which is how Backdrop lets its shadow stick out. The zero
// position and size given to Element are only placeholders until Stretch sets the real rectangle.
RectTransform& Stretched(GameObject& parent, const char* name, float margin = 0.0f) {
    RectTransform& rt = Element(parent, name, glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    rt.Stretch(margin, margin, margin, margin);
    return rt;
}

// Adds a sliced picture, so its corners keep their shape at whatever size the element has. It
// stays a raycast target: callers that use it for decoration must switch that off on the returned
// image.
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
    // The negative margin pushes the shadow out by `spread` on each side, and the shift then
    // lowers it. For the popup's 48 the shadow measures 918 by 772 behind the 822 by 676 window
    // and sits 16.8 lower. The shift must follow Stretched, which sets the position.
    RectTransform& shadow = Stretched(panel, "shadow", -spread);
    shadow.anchoredPosition.y -= spread * 0.35f;
    // The shadow reaches past the panel, so it must not catch presses there. The frame is returned
    // so that a caller can tint it or use it as a button's graphic.
    Picture(shadow.gameObject(), UiPicture::Shadow, colours::SHADOW).raycastTarget = false;
    return Picture(Stretched(panel, "frame").gameObject(), UiPicture::Panel, colour);
}

// The anchor doubles as the pivot, so `position` is the distance between matching corners of
// parent and label. With anchor (0, 1) and position (28, -20) the label's top left corner lies 28
// right of and 20 below the parent's. The text ignores raycasts, so a press on it reaches the
// button or panel behind.
engine::ui::Text& Label(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, TextAnchor alignment, glm::vec4 colour) {
    RectTransform& rt = Element(parent, name, anchor, position, size);
    rt.pivot = anchor;
    auto& text = rt.gameObject().AddComponent<engine::ui::Text>();
    text.set_fontSize(fontSize);
    text.set_alignment(alignment);
    text.set_color(colour);
    text.raycastTarget = false;
    return text;
}

// A soft dark rim that keeps a light text legible over a bright picture.
void Outline(engine::ui::Text& text, float distance, float alpha) {
    // Only the rim's distance and strength differ between texts, for example 3 and 0.35 on the
    // clock face against 2.5 and 0.45 on the prompt. The component has to sit on the text's own
    // object.
    auto& outline = text.gameObject().AddComponent<game::CircleOutline>();
    outline.m_EffectDistance = distance;
    outline.m_EffectColor = {0.0f, 0.06f, 0.1f, alpha};
    outline.m_nEffectNumber = 8;
}

// Like Label, but the text fills its parent, so it stays centred when the parent, such as a popup
// button, changes width.
engine::ui::Text& StretchedLabel(GameObject& parent, const char* name, float fontSize, TextAnchor alignment,
                                 glm::vec4 colour) {
    auto& text = Stretched(parent, name).gameObject().AddComponent<engine::ui::Text>();
    text.set_fontSize(fontSize);
    text.set_alignment(alignment);
    text.set_color(colour);
    text.raycastTarget = false;
    return text;
}

// Makes an object pressable with the tints shared by all buttons here. The callback is appended to
// the button's list, so calling this twice on one object would not replace the first action. An
// object without a graphic of its own needs targetGraphic set by the caller, as MenuButton does.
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
    // Anchored to the window's bottom centre, so x counts from the window's middle and y upwards
    // from its lower edge.
    RectTransform& rt = Element(window, name, {0.5f, 0.0f}, position, size);
    Picture(rt.gameObject(), UiPicture::Panel, colour);
    Pressable(rt.gameObject(), std::move(onClick));
    StretchedLabel(rt.gameObject(), "Text", 44.0f, TextAnchor::MiddleCenter, colours::ON_PANEL)
        .set_bold(true);
    return rt;
}

// Builds the message popup over the whole canvas: dim glass, window, clipped thumbnail, text and
// three buttons. Its root is left active, unlike the shop and options panels; the fade group goes
// to the PopupWindow component with the other parts.
void BuildPopupWindow(GameObject& canvas) {
    RectTransform& root = Stretched(canvas, "PopupWindow");
    GameObject& popup = root.gameObject();
    // The dim glass behind the window also keeps every press off what lies below.
    popup.AddComponent<engine::ui::Image>().set_color(colours::DIM);
    auto& group = popup.AddComponent<engine::ui::CanvasGroup>();

    RectTransform& window = Element(popup, "window", glm::vec2(0.5f), {0.0f, 40.0f}, {822.0f, 676.0f});
    Backdrop(window.gameObject(), 48.0f, colours::GLASS);

    // The mask clips the thumbnail to its own rectangle. The picture inside starts as a 280 square
    // centred in it and is a separate element, so it can take another shape without changing the
    // visible frame.
    RectTransform& mask = Element(window.gameObject(), "thumbnailMask", {0.5f, 1.0f}, {0.0f, -190.0f},
                                  {game::PopupWindow::THUMBNAIL_MASK_WIDTH, 280.0f});
    mask.gameObject().AddComponent<engine::ui::Mask>();
    RectTransform& thumbnailRT =
        Element(mask.gameObject(), "thumbnail", glm::vec2(0.5f), {}, {280.0f, 280.0f});
    auto& thumbnail = thumbnailRT.gameObject().AddComponent<engine::ui::RawImage>();
    thumbnail.raycastTarget = false;

    RectTransform& textRT = Stretched(window.gameObject(), "Text");
    // The popup raises the lower edge above whichever buttons it shows.
    textRT.set_offsetMin({56.0f, 240.0f});
    // The offsets count from the window's corners, so the upper right one is negative to go
    // inwards. In the 822 by 676 window the text starts out 710 wide and 376 high.
    textRT.set_offsetMax({-56.0f, -60.0f});
    auto& txt = textRT.gameObject().AddComponent<engine::ui::Text>();
    txt.set_fontSize(BODY_FONT);
    txt.set_alignment(TextAnchor::MiddleCenter);
    txt.set_color(colours::INK);
    txt.set_lineSpacing(1.05f);
    txt.raycastTarget = false;

    // PopupWindow is added only at the end of this function, because its parts include these very
    // buttons. The callbacks therefore fetch the instance at the moment of the press instead of
    // capturing it.
    auto popupWindow = [] { return game::PopupWindow::instance(); };
    RectTransform& ok = PopupButton(window.gameObject(), "btnOK", {0.0f, game::PopupWindow::OK_Y},
                                    {game::PopupWindow::OK_WIDTH, game::PopupWindow::OK_HEIGHT},
                                    colours::ACCENT, [popupWindow] { popupWindow()->OnClickOK(); });
    RectTransform& cancel = PopupButton(window.gameObject(), "btnCancel", {CANCEL_X, game::PopupWindow::OK_Y},
                                        {CANCEL_WIDTH, game::PopupWindow::OK_HEIGHT}, colours::QUIET,
                                        [popupWindow] { popupWindow()->OnClickCancel(); });
    // All three buttons share the row at OK_Y, and this one is centred on the same point as OK.
    // They overlap as built, so PopupWindow must show a set that fits and place it.
    RectTransform& reward = PopupButton(window.gameObject(), "btnReward", {0.0f, game::PopupWindow::OK_Y},
                                        {game::PopupWindow::OK_WIDE_WIDTH, game::PopupWindow::OK_HEIGHT},
                                        colours::WARM, [popupWindow] { popupWindow()->OnClickReward(); });

    // Comes last because the parts refer to everything created above.
    popup.AddComponent<game::PopupWindow>(game::PopupWindowParts{.cg = group,
                                                                 .txt = txt,
                                                                 .btnReward = &reward.gameObject(),
                                                                 .btnCancel = cancel,
                                                                 .btnOK = ok,
                                                                 .window = window,
                                                                 .thumbnail = thumbnail});
}

// The four values of the status panel at the top left: a label and its value per row.
struct StatusPanel {
    // Points into the scene, which owns the object. BuildMainCanvas uses it straight away to hand
    // the panel to UIManager.
    RectTransform* root = nullptr;
    std::array<engine::Handle<engine::ui::Text>, 4> values;
};

// Lays out four label and value rows on a panel in the top left corner. The outer root carries the
// fade group, so the backdrop and all rows fade together.
StatusPanel BuildStatusPanel(GameObject& canvas) {
    // The panel's height follows from this: 24 + 4 * 50 + 16 = 240. The rows start 20 below the
    // top and the last ends at 220, which leaves 20 at the bottom as well. A change in the number
    // of rows must be made in the height, the loop and the array.
    constexpr float ROW = 50.0f;
    StatusPanel panel;
    RectTransform& root = Element(canvas, "status", {0.0f, 1.0f}, {0.0f, 0.0f}, {480.0f, 300.0f});
    root.pivot = {0.0f, 1.0f};
    root.gameObject().AddComponent<engine::ui::CanvasGroup>();
    RectTransform& back = Element(root.gameObject(), "statusBack", {0.0f, 1.0f}, {36.0f, -36.0f},
                                  {400.0f, 24.0f + 4.0f * ROW + 16.0f});
    back.pivot = {0.0f, 1.0f};
    Backdrop(back.gameObject(), 24.0f, colours::PANEL);
    for (int i = 0; i < 4; ++i) {
        const float y = -20.0f - ROW * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        Label(back.gameObject(), ("StatsText_" + n).c_str(), {0.0f, 1.0f}, {28.0f, y}, {200.0f, ROW}, 32.0f,
              TextAnchor::MiddleLeft, colours::ON_PANEL_SOFT);
        // Anchor and pivot are both the top right corner, so each value ends 28 inside the panel's
        // right edge and the figures line up there.
        RectTransform& valueRT =
            Element(back.gameObject(), ("StatsValue_" + n).c_str(), {1.0f, 1.0f}, {-28.0f, y}, {170.0f, ROW});
        valueRT.pivot = {1.0f, 1.0f};
        auto& value = valueRT.gameObject().AddComponent<engine::ui::Text>();
        value.set_fontSize(36.0f);
        value.set_bold(true);
        value.set_alignment(TextAnchor::MiddleRight);
        // A long figure reaches further left rather than wrapping onto the row below.
        value.set_wrap(false);
        value.set_color(colours::ON_PANEL);
        value.raycastTarget = false;
        // Index 0 belongs to the row named with 1. BuildMainCanvas passes these on as status1 to
        // status4 in the same order, so the order of rows decides which figure appears where.
        panel.values[static_cast<size_t>(i)] = value;
    }
    panel.root = &root;
    return panel;
}

// One round button of the menu: its panel, an icon and the label "Text" under the icon.
RectTransform& MenuButton(GameObject& menu, const char* name, UiPicture icon, std::function<void()> onClick) {
    // Each menu button is created at the same spot, the menu's origin. Menu receives them as
    // parts, and they need their own positions before they can be used side by side.
    RectTransform& rt = Element(menu, name, {0.5f, 0.0f}, {0.0f, 0.0f}, {160.0f, 160.0f});
    rt.pivot = {0.5f, 0.0f};
    engine::ui::Image& frame = Backdrop(rt.gameObject(), 20.0f, colours::PANEL);
    // The button sits on the outer object, which has no graphic, so the press tint is directed at
    // the frame. Shadow, icon and label keep their colours.
    Pressable(rt.gameObject(), std::move(onClick)).targetGraphic = frame;
    RectTransform& iconRT = Element(rt.gameObject(), "Icon", {0.5f, 1.0f}, {0.0f, -62.0f}, {76.0f, 76.0f});
    auto& image = iconRT.gameObject().AddComponent<engine::ui::Image>();
    image.set_sprite(UiSprite(icon));
    image.set_color(colours::ON_PANEL);
    image.raycastTarget = false;
    engine::ui::Text& label = Label(rt.gameObject(), "Text", {0.5f, 0.0f}, {0.0f, 10.0f}, {150.0f, 56.0f},
                                    25.0f, TextAnchor::MiddleCenter, colours::ON_PANEL);
    label.set_lineSpacing(0.9f);
    return rt;
}

// The root has no size and serves as a point at the bottom centre that the buttons hang from, so
// moving it moves the whole menu. Its fade group covers them all.
game::Menu& BuildMenu(GameObject& canvas) {
    RectTransform& root = Element(canvas, "menu", {0.5f, 0.0f}, {0.0f, game::Menu::PORTRAIT_Y}, {0.0f, 0.0f});
    root.pivot = {0.5f, 0.0f};
    root.gameObject().AddComponent<engine::ui::CanvasGroup>();
    // UIManager is created at the very end of BuildMainCanvas, after this menu, so it is looked up
    // on each press.
    auto ui = [] { return game::UIManager::instance(); };
    RectTransform& clock =
        MenuButton(root.gameObject(), "clock", UiPicture::IconClock, [ui] { ui()->OnClickMenuClock(true); });
    RectTransform& options = MenuButton(root.gameObject(), "options", UiPicture::IconOptions,
                                        [ui] { ui()->OnClickOptions(true); });
    RectTransform& shop =
        MenuButton(root.gameObject(), "shop", UiPicture::IconShop, [ui] { ui()->OnClickShop(true); });
    RectTransform& cleanup =
        MenuButton(root.gameObject(), "cleanup", UiPicture::IconCleanup, [ui] { ui()->OnClickCleanup(); });
    // A child of the cleanup button, so it moves with it, set 14 in from the top right corner. It
    // ignores raycasts to let a press there reach the button, and stays hidden until it is
    // switched on.
    RectTransform& badge =
        Element(cleanup.gameObject(), "newBadge", {1.0f, 1.0f}, {-14.0f, -14.0f}, {34.0f, 34.0f});
    auto& dot = badge.gameObject().AddComponent<engine::ui::Image>();
    dot.set_sprite(UiSprite(UiPicture::Dot));
    dot.set_color(colours::WARM);
    dot.raycastTarget = false;
    badge.gameObject().SetActive(false);
    return root.gameObject().AddComponent<game::Menu>(game::MenuParts{.newBadge = &badge.gameObject(),
                                                                      .clock = clock,
                                                                      .options = options,
                                                                      .shop = shop,
                                                                      .cleanup = cleanup});
}

// The clock mode's face over the tank: date and time, the battery below them.
struct ClockPanel {
    // The root is a plain pointer for immediate use; the other two are handles that go on to
    // UIManager unchanged.
    GameObject* root = nullptr;
    engine::Handle<GameObject> chargingMark;
    engine::Handle<RectTransform> batteryBar;
};

// Builds shade, face and battery in that order, so the shade lies behind the digits. The whole
// panel is hidden at the end, until clock mode turns it on.
ClockPanel BuildClockPanel(GameObject& canvas) {
    RectTransform& root = Stretched(canvas, "clock");
    // The face covers the full canvas, so it must let presses through to what lies below.
    root.gameObject().AddComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
    // A wide, soft darkening behind the face: the digits stay legible over a bright sandy picture. Its
    // edges fade over most of its size, so it reads as shade in the water rather than a panel.
    RectTransform& glow =
        Element(root.gameObject(), "clockBack", glm::vec2(0.5f), {0.0f, 20.0f}, {1400.0f, 980.0f});
    engine::ui::Image& shade = Picture(glow.gameObject(), UiPicture::Shadow, {0.0f, 0.04f, 0.08f, 0.34f});
    // Must come after Picture, which has already set the panels' border scale on this image.
    shade.set_borderScale(CLOCK_SHADE_BORDER_SCALE);
    shade.raycastTarget = false;

    RectTransform& faceRT =
        Element(root.gameObject(), "ClockText", glm::vec2(0.5f), {0.0f, 60.0f}, {1060.0f, 600.0f});
    auto& face = faceRT.gameObject().AddComponent<engine::ui::Text>();
    face.set_fontSize(64.0f);
    face.set_color(colours::ON_PANEL);
    // Keeps each line of the face whole even if it grows wider than the 1060 of its box.
    face.set_wrap(false);
    face.raycastTarget = false;
    Outline(face, 3.0f, 0.35f);

    RectTransform& battery =
        Element(root.gameObject(), "battery", glm::vec2(0.5f), {4.0f, -218.0f}, {320.0f, 64.0f});
    RectTransform& frameRT =
        Element(battery.gameObject(), "batteryFrame", {0.0f, 0.5f}, {0.0f, 0.0f}, {128.0f, 64.0f});
    frameRT.pivot = {0.0f, 0.5f};
    auto& frame = frameRT.gameObject().AddComponent<engine::ui::Image>();
    frame.set_sprite(UiSprite(UiPicture::BatteryFrame));
    frame.set_color(colours::ON_PANEL);
    frame.raycastTarget = false;
    RectTransform& bar =
        Element(frameRT.gameObject(), "batteryBar", {0.0f, 0.5f}, {14.0f, 0.0f}, {76.0f, 32.0f});
    // With the pivot on the left, the bar's left end stays 14 inside the frame whatever width it
    // is given, so a change of charge moves only the right end.
    bar.pivot = {0.0f, 0.5f};
    auto& fill = bar.gameObject().AddComponent<engine::ui::Image>();
    fill.set_color(colours::ON_PANEL);
    fill.raycastTarget = false;
    // Created after the bar under the same frame, so the mark draws over the charge level. It
    // starts hidden, and UIManager gets a handle to it.
    RectTransform& markRT =
        Element(frameRT.gameObject(), "chargingMark", glm::vec2(0.5f), {-6.0f, 0.0f}, {44.0f, 44.0f});
    auto& mark = markRT.gameObject().AddComponent<engine::ui::Image>();
    mark.set_sprite(UiSprite(UiPicture::Bolt));
    mark.set_color(colours::WARM);
    mark.raycastTarget = false;
    markRT.gameObject().SetActive(false);
    engine::ui::Text& level = Label(battery.gameObject(), "BatteryLevel", {0.0f, 0.5f}, {146.0f, 0.0f},
                                    {260.0f, 64.0f}, 44.0f, TextAnchor::MiddleLeft, colours::ON_PANEL);
    Outline(level, 2.0f, 0.35f);
    level.gameObject().AddComponent<game::BatteryLevel>().batteryText = level;

    // Added after the battery row because it refers to it as well as to the face text.
    auto& clockText = faceRT.gameObject().AddComponent<game::ClockText>();
    clockText.tm = face;
    clockText.batteryRT = battery;
    root.gameObject().SetActive(false);
    return {&root.gameObject(), &markRT.gameObject(), bar};
}

// Registers how to build a ripple instead of building one. The builder captures nothing, so it can
// run at any time after this function has returned.
void RegisterRipple(engine::Scene& scene) {
    scene.RegisterTemplate(RIPPLE_TEMPLATE, [](GameObject& root) {
        auto& rt = root.AddComponent<RectTransform>();
        rt.sizeDelta = {260.0f, 260.0f};
        // The ring starts small: 260 * 0.3 makes it 78 units across at first.
        root.transform().set_localScale(glm::vec3(0.3f));
        auto& ring = root.AddComponent<engine::ui::Image>();
        ring.set_sprite(UiSprite(UiPicture::Ring));
        ring.set_color({0.9f, 1.0f, 1.0f, 0.85f});
        ring.raycastTarget = false;
        root.AddComponent<game::Ripple>();
    });
}

} // namespace

// Builds the canvas and its controller and returns the canvas. The tank's objects that are looked
// up by name near the end, such as "Main" and "BG", must already be in the scene, or UIManager
// gets null for them. Later children draw over earlier ones, so the order of the calls below is
// also the order of the layers.
GameObject& BuildMainCanvas(engine::Scene& scene) {
    RegisterRipple(scene);
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    auto& layout = canvas.AddComponent<engine::ui::Canvas>();
    layout.referenceResolution = {1080.0f, 1920.0f};
    // With the width matched, the canvas is 1080 units across and its height follows the screen's
    // shape: a 1080 by 2400 screen gives 2400 units. Sizes below therefore have to fit the width,
    // while tall screens only add room. UIManager receives this layout as well.
    layout.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;

    // The hand and the prompt have fade groups of their own: a screen over the main screen hides them.
    RectTransform& handContainer = Stretched(canvas, "handContainer");
    handContainer.gameObject().AddComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
    RectTransform& handRT =
        Element(handContainer.gameObject(), "hand", glm::vec2(0.5f), {}, {150.0f, 188.0f});
    // Positions given to the hand are where its tip points. In the 150 by 188 picture that is 60
    // from the left and about 160 from the bottom.
    handRT.pivot = {0.4f, 0.85f}; // the fingertip
    auto& handPicture = handRT.gameObject().AddComponent<engine::ui::Image>();
    handPicture.set_sprite(UiSprite(UiPicture::Hand));
    handPicture.set_color({1.0f, 0.97f, 0.93f, 0.92f});
    handPicture.raycastTarget = false;
    auto& outline = handRT.gameObject().AddComponent<game::CircleOutline>();
    outline.m_EffectDistance = 3.0f;
    outline.m_EffectColor = {0.0f, 0.08f, 0.12f, 0.3f};
    outline.m_nEffectNumber = 8;
    auto& hand = handRT.gameObject().AddComponent<game::HandInstruction>();
    handRT.gameObject().SetActive(false);

    engine::ui::Text& prompt = Label(canvas, "prompt", {0.5f, 1.0f}, {0.0f, -420.0f}, {1000.0f, 180.0f},
                                     46.0f, TextAnchor::MiddleCenter, colours::PROMPT);
    // Label put the pivot on the top edge. Moving it to the middle makes the -420 count to the
    // prompt's centre, so the box lies between 330 and 510 below the top.
    prompt.rectTransform().pivot = glm::vec2(0.5f);
    prompt.gameObject().AddComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
    Outline(prompt, 2.5f, 0.45f);
    prompt.gameObject().SetActive(false);

    StatusPanel status = BuildStatusPanel(canvas);
    game::Menu& menu = BuildMenu(canvas);
    ClockPanel clock = BuildClockPanel(canvas);

    // Sits on the bottom edge of the screen and starts hidden. UIManager is given only the text
    // inside, not this panel.
    RectTransform& netError = Element(canvas, "netError", {0.5f, 0.0f}, {}, {900.0f, 150.0f});
    netError.pivot = {0.5f, 0.0f};
    Backdrop(netError.gameObject(), 24.0f, colours::PANEL);
    engine::ui::Text& netErrorText = StretchedLabel(netError.gameObject(), "netErrorText", 34.0f,
                                                    TextAnchor::MiddleCenter, colours::ON_PANEL);
    netError.gameObject().SetActive(false);

    // Shop and options each fill the canvas and are built completely before being hidden, so
    // opening one only has to activate it.
    RectTransform& shop = Stretched(canvas, "shopPanel");
    BuildShopPanel(shop.gameObject());
    shop.gameObject().SetActive(false);
    RectTransform& options = Stretched(canvas, "optionsPanel");
    BuildOptionsPanel(options.gameObject());
    options.gameObject().SetActive(false);

    // Built after the shop and options panels so that a message can appear over either of them.
    BuildPopupWindow(canvas);

    // The controller is an object of its own beside the canvas, so hiding any panel does not
    // switch it off.
    GameObject& controller = scene.CreateObject("UIManager");
    GameObject* background = scene.Find("BG");
    if (background != nullptr) {
        // Shown once start-up has put the tank together.
        background->SetActive(false);
    }
    // The glass picture that the scrub painter paints, on its own canvas below this one: the layout
    // scales and turns it.
    GameObject* glass = scene.Find("GlassCanvas/rawImageRT");
    GameObject* mainObject = scene.Find("Main");
    // A missing "Main" or glass picture is passed on as null instead of being dereferenced here.
    // The food entries are template names, like the ripple's; this function does not register
    // those two, so they must be registered before the first food is dropped.
    controller.AddComponent<game::UIManager>(
        game::UIManagerRefs{.cleanParticle = scene.Find("CleanParticle"),
                            .shrimpPlane = scene.Find(game::FoodShrimp::FLOOR_NAME),
                            .canvasScaler = layout,
                            .main = mainObject != nullptr ? mainObject->GetComponent<game::Main>() : nullptr,
                            .bg = background,
                            .rawImageRT = glass != nullptr ? glass->GetComponent<RectTransform>() : nullptr,
                            .chargingMark = clock.chargingMark,
                            .batteryRT = clock.batteryBar,
                            .status1 = status.values[0],
                            .status2 = status.values[1],
                            .status3 = status.values[2],
                            .status4 = status.values[3],
                            .statusPanel = &status.root->gameObject(),
                            .clockPanel = clock.root,
                            .menuPanel = &menu.gameObject(),
                            .shopPanel = &shop.gameObject(),
                            .optionsPanel = &options.gameObject(),
                            .promptText = prompt,
                            .netErrorText = netErrorText,
                            .hand = hand,
                            .handContainer = handContainer,
                            .canvasTF = &canvas,
                            .food = FLAKE_TEMPLATE,
                            .shrimpFood = PELLET_TEMPLATE,
                            .ripple = RIPPLE_TEMPLATE});
    return canvas;
}

} // namespace scene
