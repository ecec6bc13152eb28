#include "scene/DataTransferCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backup/CloudSaveManager.h"
#include "game/backup/DataTransferPopup.h"
#include "game/screens/UIManager.h"
#include "platform/storage/ServerFileProtocol.h"
#include "scene/UiSkin.h"

#include <functional>
#include <optional>

namespace scene {
namespace {

using engine::GameObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
namespace colours = ui_colours;

constexpr float WINDOW_WIDTH = 880.0f;
constexpr float TEXT_FONT = 40.0f;
constexpr float BUTTON_FONT = 44.0f;
constexpr glm::vec2 WIDE_BUTTON{640.0f, 140.0f};
constexpr glm::vec2 HALF_BUTTON{340.0f, 140.0f};
// The main window's column of buttons: the lowest keeps a margin from the window's edge, and all three
// stand the same gap apart.
constexpr float BUTTON_MARGIN = 48.0f;
constexpr float BUTTON_GAP = 24.0f;
constexpr float TEXT_GAP = 40.0f;

float ButtonY(int fromBottom) {
    return BUTTON_MARGIN + WIDE_BUTTON.y * 0.5f +
           static_cast<float>(fromBottom) * (WIDE_BUTTON.y + BUTTON_GAP);
}

// A child of `parent` centred on `anchor` (0..1 of the parent) at `position`, or stretched over it
// with the margins of `inset` (left, bottom, right, top, each inwards) when `anchor` is empty.
RectTransform& Child(GameObject& parent, const char* name, std::optional<glm::vec2> anchor,
                     glm::vec2 position, glm::vec2 size, glm::vec4 inset = {}) {
    GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    auto& rt = object.AddComponent<RectTransform>();
    if (anchor) {
        // With both anchors on one point sizeDelta is the plain size; with separate anchors it
        // would be added to the span between them.
        rt.anchorMin = rt.anchorMax = *anchor;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
    } else {
        rt.Stretch(inset.x, inset.y, inset.z, inset.w);
    }
    return rt;
}

engine::ui::Image& Fill(GameObject& object, glm::vec4 colour, bool rounded) {
    auto& image = object.AddComponent<engine::ui::Image>();
    if (rounded) {
        // A sliced sprite stretches its middle and keeps its corners, so one picture serves
        // windows, buttons and the text field.
        image.set_sprite(UiSprite(content::UiPicture::Panel));
        image.set_type(engine::ui::Image::Type::Sliced);
        image.set_borderScale(0.7f);
    }
    image.set_color(colour);
    return image;
}

engine::ui::Text& Label(GameObject& parent, const char* name, float fontSize, glm::vec4 colour,
                        glm::vec4 inset = {}) {
    auto& text =
        Child(parent, name, std::nullopt, {}, {}, inset).gameObject().AddComponent<engine::ui::Text>();
    text.set_fontSize(fontSize);
    text.set_alignment(TextAnchor::MiddleCenter);
    text.set_color(colour);
    // The label lies over its parent, so as a raycast target it would take presses meant for the
    // button or field beneath it.
    text.raycastTarget = false;
    return text;
}

// A rounded button with its label as the child "Text"; returns the label.
engine::ui::Text& Button(GameObject& window, const char* name, glm::vec2 position, glm::vec2 size,
                         glm::vec4 colour, void (game::DataTransferPopup::*handler)()) {
    RectTransform& rt = Child(window, name, glm::vec2(0.5f, 0.0f), position, size);
    Fill(rt.gameObject(), colour, true);
    auto& button = rt.gameObject().AddComponent<engine::ui::Button>();
    // The popup is looked up at press time because it is added after the buttons are built; a
    // press while there is no instance does nothing. The handler is captured by value, as the
    // parameter is gone by then.
    button.onClick.push_back([handler] {
        if (game::DataTransferPopup* popup = game::DataTransferPopup::instance()) {
            (popup->*handler)();
        }
    });
    button.pressedColor = {0.82f, 0.88f, 0.9f, 1.0f};
    engine::ui::Text& label = Label(rt.gameObject(), "Text", BUTTON_FONT, colours::ON_PANEL);
    label.set_bold(true);
    return label;
}

// A window of the dialog: a pane of pale glass with its text over the buttons.
RectTransform& Window(GameObject& dialog, const char* name, float height) {
    RectTransform& window = Child(dialog, name, glm::vec2(0.5f), {0.0f, 40.0f}, {WINDOW_WIDTH, height});
    Fill(window.gameObject(), colours::GLASS, true);
    return window;
}

} // namespace

void BuildDataTransferDialog(GameObject& canvas) {
    using Popup = game::DataTransferPopup;
    GameObject& dialog = Child(canvas, "DataTransferPopup", std::nullopt, {}, {}).gameObject();
    // The dim glass behind the windows keeps every press off the options screen below.
    Fill(dialog, colours::DIM, false);
    game::DataTransferPopupParts parts;
    parts.cg = &dialog.AddComponent<engine::ui::CanvasGroup>();

    RectTransform& window = Window(dialog, "window", 900.0f);
    parts.window = &window;
    parts.descriptionText = &Label(window.gameObject(), "descriptionText", TEXT_FONT, colours::INK,
                                   {56.0f, ButtonY(2) + WIDE_BUTTON.y * 0.5f + TEXT_GAP, 56.0f, 50.0f});
    parts.backupButtonText = &Button(window.gameObject(), "backupButton", {0.0f, ButtonY(2)}, WIDE_BUTTON,
                                     colours::ACCENT, &Popup::OnCLickBackup);
    parts.restoreButtonText = &Button(window.gameObject(), "restoreButton", {0.0f, ButtonY(1)}, WIDE_BUTTON,
                                      colours::ACCENT, &Popup::OnCLickRestore);
    parts.cancelButtonText = &Button(window.gameObject(), "cancelButton", {0.0f, ButtonY(0)}, WIDE_BUTTON,
                                     colours::QUIET, &Popup::OnCLickCancel);

    RectTransform& input = Window(dialog, "inputWindow", 700.0f);
    parts.inputWindow = &input;
    parts.inputDescriptionText = &Label(input.gameObject(), "inputDescriptionText", TEXT_FONT, colours::INK,
                                        {56.0f, 400.0f, 56.0f, 50.0f});
    RectTransform& field =
        Child(input.gameObject(), "inputField", glm::vec2(0.5f, 0.0f), {0.0f, 310.0f}, {760.0f, 120.0f});
    Fill(field.gameObject(), {1.0f, 1.0f, 1.0f, 0.92f}, true);
    auto& entry = field.gameObject().AddComponent<engine::ui::InputField>();
    entry.characterLimit = static_cast<int>(platform::server_file::MAX_CODE_LENGTH);
    entry.textComponent =
        &Label(field.gameObject(), "Text", TEXT_FONT, colours::INK, {24.0f, 0.0f, 24.0f, 0.0f});
    engine::ui::Text& placeholder =
        Label(field.gameObject(), "Placeholder", TEXT_FONT, colours::QUIET, {24.0f, 0.0f, 24.0f, 0.0f});
    entry.placeholder = &placeholder.gameObject();
    parts.inputField = &entry;
    parts.enterHereText = &placeholder;
    parts.inputOKText = &Button(input.gameObject(), "inputOK", {-190.0f, 110.0f}, HALF_BUTTON,
                                colours::ACCENT, &Popup::OnCLickExecuteRestore);
    parts.inputCancelText = &Button(input.gameObject(), "inputCancel", {190.0f, 110.0f}, HALF_BUTTON,
                                    colours::QUIET, &Popup::OnCLickRestoreCancel);

    // The loading cover lies over the dialog's place while the server works; it takes every press.
    GameObject& black = Child(canvas, "black", std::nullopt, {}, {}).gameObject();
    Fill(black, {0.0f, 0.02f, 0.04f, 0.62f}, false);
    Label(black, "Text", 56.0f, colours::ON_PANEL).set_text("...");
    parts.black = &black;

    auto& transfer = dialog.AddComponent<Popup>(std::move(parts));
    // The back key closes the dialog before the options screen under it.
    if (game::UIManager* ui = game::UIManager::instance()) {
        engine::Handle<Popup> handle = transfer;
        ui->screens().AddUnder("PopupWindow",
                               {"DataTransferPopup", [handle] { return handle && handle->isOpen(); },
                                [handle] {
                                    if (handle) {
                                        handle->OnBackKey();
                                    }
                                }});
    }
    canvas.scene().CreateObject("CloudSaveManager").AddComponent<game::CloudSaveManager>();
    // The result of an operation shows in the message popup, over the dialog and the cover.
    if (engine::Transform* popup = canvas.transform().Find("PopupWindow")) {
        popup->SetAsLastSibling();
    }
}

} // namespace scene
