/*
 * Fills the shop's panel with a reward button, a cleaner row and one row per fish type, and
 * connects them to the game's Shop component. AddRow makes the pressable card with its thumbnail
 * and AddRowLine puts text beside it; both rely on the fixed heights below. Presses run into Shop,
 * apart from the close button, which goes through UIManager. ShopThumbnails is added last and
 * given the finished list.
 */
#include "scene/ShopCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "scene/ScreenWidgets.h"
#include "scene/ShopThumbnails.h"

#include <string>

namespace scene {
namespace {

using engine::ui::TextAnchor;

// The heights follow from the text lines placed below: a fish row's last line ends at 210 and the
// cleaner's at 270, each with 20 units to spare. Moving a line means checking these.
constexpr float FISH_ROW_HEIGHT = 230.0f;
constexpr float CLEANER_ROW_HEIGHT = 290.0f;
constexpr float REWARD_ROW_HEIGHT = 130.0f;
constexpr float THUMBNAIL_SIZE = 200.0f;
// The thumbnail takes 20 to 220 units from the left, so the text starts 20 units after it.
constexpr float TEXT_LEFT = 240.0f;

// A row of the list: a pressable card of `height` with a thumbnail "Image" at its left.
engine::ui::Button& AddRow(engine::GameObject& content, const std::string& name, float height) {
    engine::ui::RectTransform& rt =
        AddElement(content, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, height});
    AddCard(rt.gameObject(), ScreenPalette::CARD);
    // The button is added directly and not through AddButton, whose centred label would lie across
    // the row's own lines.
    auto& button = rt.gameObject().AddComponent<engine::ui::Button>();
    auto& thumbnail = AddElement(rt.gameObject(), "Image", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                 {20.0f + THUMBNAIL_SIZE * 0.5f, 0.0f}, {THUMBNAIL_SIZE, THUMBNAIL_SIZE})
                          .gameObject()
                          .AddComponent<engine::ui::RawImage>();
    // Unseen until its picture is drawn.
    thumbnail.set_color(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    // Presses on the picture go to the row's card beneath it.
    thumbnail.raycastTarget = false;
    return button;
}

// A line of text in a row, right of the thumbnail; `top` is its top edge below the row's top.
engine::ui::Text& AddRowLine(engine::GameObject& row, const std::string& name, float top, float height,
                             float fontSize, glm::vec4 colour) {
    // The offset is negated because y points up. In a row of 1000 units the line runs from 240 to
    // 980.
    return AddLabel(row, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {TEXT_LEFT, -top},
                    {-TEXT_LEFT - 20.0f, height}, fontSize, TextAnchor::MiddleLeft, colour);
}

} // namespace

game::Shop& BuildShopPanel(engine::GameObject& panel) {
    // The shop starts hidden: its component wakes with its references set, when the panel first opens.
    panel.SetActive(false);
    ScreenFrame frame = BuildScreenFrame(panel);
    auto& shop = panel.AddComponent<game::Shop>();

    shop.userGoldText =
        &AddLabel(*frame.header, "UserGoldText", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {30.0f, 0.0f},
                  {-320.0f, 0.0f}, 52.0f, TextAnchor::MiddleLeft, ScreenPalette::GOLD_TEXT);
    shop.userGoldText->set_bold(true);
    // AddButton names its label "Text"; the shop keeps it to be able to change the words on the
    // close button.
    shop.BtnBackText = frame.close->transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
    frame.close->onClick.push_back([] {
        if (game::UIManager* ui = game::UIManager::instance()) {
            ui->OnClickShopClose(true);
        }
    });

    engine::GameObject& content = *frame.content;
    engine::ui::Button& reward =
        AddButton(content, "RewardButton", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                  {0.0f, REWARD_ROW_HEIGHT}, ScreenPalette::ACCENT, 40.0f);
    // A group of its own lets the card and its label fade together, apart from the rest of the
    // list.
    reward.gameObject().AddComponent<engine::ui::CanvasGroup>();
    shop.rewardBtn = &reward;
    shop.rewardBtnText = reward.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
    // Capturing the reference binds to the component itself, so the handler still works after this
    // function returns, for as long as the component lives.
    reward.onClick.push_back([&shop] { shop.OnClickReward(); });

    engine::ui::Button& cleaner = AddRow(content, "ButtonCleaner", CLEANER_ROW_HEIGHT);
    // The shop gets the cleaner's whole row as an object, whereas for the reward it gets the
    // Button.
    shop.cleanerBtn = &cleaner.gameObject();
    // The label carries its own smaller second line.
    shop.cleanerBtnText =
        &AddRowLine(cleaner.gameObject(), "Text", 20.0f, 190.0f, 56.0f, ScreenPalette::TEXT);
    shop.cleanerBtnPriceText =
        &AddRowLine(cleaner.gameObject(), "PriceText", 214.0f, 56.0f, 38.0f, ScreenPalette::GOLD_TEXT);
    cleaner.onClick.push_back([&shop] { shop.OnClickAddCleanerButton(); });

    // No references to these rows are stored: their names, "Button0" onwards, and the names of
    // their lines identify them.
    for (int id = 0; id < game::DataManager::FISH_TYPE_NUM; ++id) {
        engine::ui::Button& row = AddRow(content, "Button" + std::to_string(id), FISH_ROW_HEIGHT);
        AddRowLine(row.gameObject(), "Text", 24.0f, 80.0f, 42.0f, ScreenPalette::TEXT).set_bold(true);
        AddRowLine(row.gameObject(), "PriceText", 108.0f, 50.0f, 38.0f, ScreenPalette::GOLD_TEXT);
        AddRowLine(row.gameObject(), "OwnedText", 160.0f, 50.0f, 38.0f, ScreenPalette::SOFT_TEXT);
        // The id is captured by copy, so each row keeps its own number after the loop has moved
        // on.
        row.onClick.push_back([&shop, id] { shop.OnClickFish(id); });
    }
    // Created without a parent, so it stands outside the panel and hiding the panel does not
    // deactivate it. The content already holds its rows by now.
    panel.scene().CreateObject("ShopThumbnails").AddComponent<ShopThumbnails>().content = frame.content;
    return shop;
}

} // namespace scene
