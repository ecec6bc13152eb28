/*
 * Fills the options panel with a scrolled list of rows and ties each button to a method of the
 * Options component. Small helpers build one kind of row each and return the text that Options
 * will write to, so a single call creates a row, binds its press and yields the reference to
 * store. The panel is switched off first and stays off here, which lets all references be set
 * before any component on it wakes. The rows stack from the top in the order in which they are
 * added.
 */
#include "scene/OptionsCanvas.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backup/DataTransferPopup.h"
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/screens/FishListRow.h"
#include "game/screens/Options.h"
#include "game/screens/UIManager.h"
#include "scene/ScreenWidgets.h"
#include "scene/ServicesCanvas.h"

#include <functional>
#include <string>

namespace scene {
namespace {

using engine::ui::TextAnchor;

constexpr float SETTING_ROW_HEIGHT = 150.0f;
constexpr float LINK_ROW_HEIGHT = 130.0f;
constexpr float FISH_ROW_HEIGHT = 130.0f;
constexpr float HEADER_ROW_HEIGHT = 180.0f;
constexpr float SETTING_BUTTON_WIDTH = 420.0f;
constexpr float ROUND_BUTTON_SIDE = 104.0f;
// The instruction under the fish list's title is laid out at twice its size and shown at half of it.
constexpr float INSTRUCTION_SCALE = 0.5f;

// The anchors stretch the row across the list's width, so the 0 in its size means "as wide as the
// parent" and only the height is fixed. The vertical position is left at 0 because the content
// stacks its rows itself.
engine::GameObject& AddRowCard(engine::GameObject& content, const std::string& name, float height) {
    engine::GameObject& row =
        AddElement(content, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, height})
            .gameObject();
    AddCard(row, ScreenPalette::CARD);
    return row;
}

// Relies on AddButton giving each button a child named "Text" that has a Text component; it must
// not be used on a button made any other way.
engine::ui::Text& ButtonText(engine::ui::Button& button) {
    return *button.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
}

// A setting: its name on the left, a button on the right that shows the value and changes it.
engine::ui::Text& AddSettingRow(engine::GameObject& content, const std::string& name,
                                std::function<void()> onClick) {
    engine::GameObject& row = AddRowCard(content, name, SETTING_ROW_HEIGHT);
    // The label is stretched, so its width is the row's width plus a negative amount. In a row
    // 1000 units wide it gets 1000 - 420 - 90 = 490 units and ends at 526, while the button starts
    // at 1000 - 24 - 420 = 556, leaving a gap of 30.
    AddLabel(row, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {36.0f, 0.0f},
             {-SETTING_BUTTON_WIDTH - 90.0f, 0.0f}, 40.0f, TextAnchor::MiddleLeft);
    engine::ui::Button& button =
        AddButton(row, "Button", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f, 0.0f},
                  {SETTING_BUTTON_WIDTH, SETTING_ROW_HEIGHT - 40.0f}, ScreenPalette::ACCENT, 38.0f);
    button.onClick.push_back(std::move(onClick));
    return ButtonText(button);
}

// A row that is one wide button (a link, a dialog).
engine::ui::Text& AddButtonRow(engine::GameObject& content, const std::string& name,
                               std::function<void()> onClick) {
    engine::GameObject& row = AddElement(content, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                         {0.0f, 0.0f}, {0.0f, LINK_ROW_HEIGHT})
                                  .gameObject();
    // Stretched on both axes with no margins, the button covers the row completely, so the row
    // needs no card of its own.
    engine::ui::Button& button = AddButton(row, "Button", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                                           {0.0f, 0.0f}, {0.0f, 0.0f}, ScreenPalette::QUIET, 40.0f);
    button.onClick.push_back(std::move(onClick));
    return ButtonText(button);
}

// Lays out minus, count and plus from right to left in steps of one button side. With a side of
// 104, plus covers 24 to 128 units from the right edge, the count 128 to 232 and minus 232 to 336.
// The name label ends well before them: in a row 1000 units wide it runs from 36 to 574, and minus
// starts at 664.
void AddFishRow(engine::GameObject& content, int id) {
    // The id is carried only by the row's name; the row component below is given nothing but its
    // two buttons. Changing the "fish" prefix or the numbering therefore changes how a row can be
    // told apart.
    engine::GameObject& row = AddRowCard(content, "fish" + std::to_string(id), FISH_ROW_HEIGHT);
    const float side = ROUND_BUTTON_SIDE;
    AddLabel(row, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {36.0f, 0.0f},
             {-3.0f * side - 150.0f, 0.0f}, 38.0f, TextAnchor::MiddleLeft);
    auto& plus = AddButton(row, "plus", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f, 0.0f},
                           {side, side}, ScreenPalette::ACCENT, 52.0f);
    ButtonText(plus).set_text("+");
    AddLabel(row, "Text", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f - side, 0.0f}, {side, side},
             46.0f, TextAnchor::MiddleCenter)
        .set_bold(true);
    auto& minus = AddButton(row, "minus", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f},
                            {-24.0f - 2.0f * side, 0.0f}, {side, side}, ScreenPalette::ACCENT, 52.0f);
    ButtonText(minus).set_text("-");
    auto& fishRow = row.AddComponent<game::FishListRow>();
    fishRow.btn_plus = &plus;
    fishRow.btn_minus = &minus;
}

void AddFishHeader(engine::GameObject& content, game::Options& options) {
    engine::GameObject& header = AddElement(content, "fishHeader", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                            {0.0f, 0.0f}, {0.0f, HEADER_ROW_HEIGHT})
                                     .gameObject();
    options.fishHeaderText = &AddLabel(header, "Text", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                       {0.0f, -20.0f}, {0.0f, 70.0f}, 46.0f, TextAnchor::MiddleCenter);
    options.fishHeaderText->set_bold(true);
    engine::ui::RectTransform& background =
        AddElement(header, "BG", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}, {400.0f, 38.0f});
    AddCard(background.gameObject(), ScreenPalette::QUIET);
    options.fishHeaderBG = &background;
    // The size is divided by the scale so that the shown result fits: 2000 by 76 units at half
    // scale cover 1000 by 38, the height of the strip behind it, and the font size of 60 appears
    // as 30. The centred pivot keeps the text in the middle when it is scaled.
    engine::ui::Text& instruction =
        AddLabel(background.gameObject(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                 {SCREEN_LIST_WIDTH / INSTRUCTION_SCALE, 38.0f / INSTRUCTION_SCALE}, 60.0f,
                 TextAnchor::MiddleCenter, ScreenPalette::SOFT_TEXT);
    // The strip has room for a single line, so the text must not break into a second one.
    instruction.set_wrap(false);
    instruction.transform().set_localScale(glm::vec3(INSTRUCTION_SCALE, INSTRUCTION_SCALE, 1.0f));
    options.fishHeaderText2 = &instruction;
}

} // namespace

game::Options& BuildOptionsPanel(engine::GameObject& panel) {
    // The screen starts hidden: its components wake with their references set, when it first opens.
    panel.SetActive(false);
    ScreenFrame frame = BuildScreenFrame(panel);
    auto& options = panel.AddComponent<game::Options>();
    // Main has to be in the scene already when the panel is built, as it is looked up once here
    // and not again.
    options.main = panel.scene().FindObjectOfType<game::Main>();
    // The dialog is looked up at each call, so it may be created after this panel. The result
    // tells Options whether there was a dialog to show.
    options.showDataTransferPopup = [] {
        game::DataTransferPopup* dialog = game::DataTransferPopup::instance();
        if (dialog != nullptr) {
            dialog->Show();
        }
        return dialog != nullptr;
    };
    // Closing goes through the controller and not through the panel itself; without a controller
    // the press does nothing.
    frame.close->onClick.push_back([] {
        if (game::UIManager* ui = game::UIManager::instance()) {
            ui->OnClickOptionsClose(true);
        }
    });

    engine::GameObject& content = *frame.content;
    // The handlers keep this plain pointer. That holds because the buttons sit below the same
    // panel that owns the component, so they go when it goes.
    game::Options* o = &options;
    options.bgButtonText = &AddSettingRow(content, "bg", [o] { o->OnClickBG(); });
    options.bgmButtonText = &AddSettingRow(content, "bgm", [o] { o->OnClickBGM(); });
    options.waterButtonText = &AddSettingRow(content, "water", [o] { o->OnClickWater(); });
    options.languageButtonText = &AddSettingRow(content, "language", [o] { o->OnClickLanguage(); });
    options.dateButtonText = &AddSettingRow(content, "date", [o] { o->OnClickDate(); });
    options.timeButtonText = &AddSettingRow(content, "time", [o] { o->OnClickTime(); });
    options.orientationButtonText = &AddSettingRow(content, "orientation", [o] { o->OnClickOrientation(); });
    options.autoFeedButtonText = &AddSettingRow(content, "autoFeed", [o] { o->OnClickAutoFeed(); });
    options.sleepButtonText = &AddSettingRow(content, "sleep", [o] { o->OnClickSleep(); });

    AddFishHeader(content, options);
    // One row for each id from 0 to FISH_TYPE_NUM - 1, so a new fish type gets its row without a
    // change here.
    for (int id = 0; id < game::DataManager::FISH_TYPE_NUM; ++id) {
        AddFishRow(content, id);
    }

    options.transferButtonText = &AddButtonRow(content, "dataTransfer", [o] { o->OnClickDataTransfer(); });
    // The texts of this row and the next are not kept, so Options has no direct reference to them.
    // The contact row also differs in shape: it is a setting row, with a label beside its button.
    AddButtonRow(content, "faq", [o] { o->OnClickFAQ(); });
    AddSettingRow(content, "contact", [o] { o->OnClickContact(); });
    options.helpTranslateButtonText =
        &AddButtonRow(content, "helpToTranslate", [o] { o->OnClickHelpToTranslate(); });
    options.moreAppsButtonText = &AddButtonRow(content, "moreApps", [o] { o->OnClickMoreApps(); });
    AddSiblingBanners(content);

    // The version is written once while building, as it cannot change while the app runs.
    engine::GameObject& version =
        AddElement(content, "version", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 80.0f})
            .gameObject();
    AddLabel(version, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 34.0f,
             TextAnchor::MiddleCenter, ScreenPalette::SOFT_TEXT)
        .set_text("Ver. " + engine::Application::version());
    return options;
}

} // namespace scene
