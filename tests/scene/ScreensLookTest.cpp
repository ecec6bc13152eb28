#include "ScreensLookFixture.h"
#include "TankFixture.h"
#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/UIManager.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

// Draws the shop and the options screen headless in each language on a phone-shaped window, and checks
// that every label fits its place: no text runs past the bottom of its rectangle, and one that may not
// wrap is not wider than it. Set NERILO_SCREENS_DIR to keep the screenshots.
namespace scene {
namespace {

namespace fs = std::filesystem;

// Opens the shop when the scene starts and the options screen in its place after SWITCH_SECONDS and,
// every frame, notes the labels of open screens that do not fit.
class ScreenProbe : public engine::Component {
public:
    static constexpr float SWITCH_SECONDS = 0.7f;

    explicit ScreenProbe(std::set<std::string>& overflowing) : _overflowing(overflowing) {}
    void Start() override {
        game::UIManager::instance()->OnClickShop(false);
        Invoke("SwitchScreens", SWITCH_SECONDS, [] {
            game::UIManager::instance()->OnClickShopClose(false);
            game::UIManager::instance()->OnClickOptions(false);
        });
    }
    void LateUpdate() override {
        std::vector<engine::ui::Text*> texts;
        for (const char* panel : {"Canvas/shopPanel", "Canvas/optionsPanel"}) {
            if (engine::GameObject* open = scene().Find(panel)) {
                open->GetComponentsInChildren(texts);
            }
        }
        for (engine::ui::Text* text : texts) {
            if (text->text().empty()) {
                continue;
            }
            const engine::ui::Rect rect = text->rectTransform().rect();
            const bool tooTall = text->preferredHeight() > rect.height() + 1.0f;
            const bool tooWide = !text->wrap() && text->preferredWidth() > rect.width() + 1.0f;
            if (tooTall || tooWide) {
                _overflowing.insert(text->gameObject().name() + " in " +
                                    text->transform().parent()->gameObject().name() + ": " + text->text());
            }
        }
    }

private:
    std::set<std::string>& _overflowing;
};

using ScreensLookTest = ScreensLookFixture;

TEST_P(ScreensLookTest, EveryLabelFitsOnBothScreens) {
    const std::string language = GetParam().language;
    const std::string name =
        language + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    const fs::path data = _folder / ("data-" + name);
    fs::remove_all(data);
    fs::create_directories(data);
    // A tank with gold, a second kind of fish and no start message.
    platform::SaveStore::OpenDefault(data);
    game::DataManager::Reload();
    game::DataManager::set_language(language);
    game::DataManager::set_tutorial_status(1);
    game::DataManager::set_whatsNewVersion(NERILO_VERSION);
    game::DataManager::set_UserGold(1234567);
    game::DataManager::AddFishMax(29, 2);
    game::DataManager::Reload();

    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 1;
    options.seconds = 1.2;
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.dataDir = data.string();
    const fs::path shop = _folder / ("shop-" + name + ".png");
    options.screenshotsAt.push_back({0.6, shop.string()});
    options.screenshot = (_folder / ("options-" + name + ".png")).string();
    std::set<std::string> overflowing;
    int code = app::Run(options, [&](engine::Scene& scene) {
        BuildMainScene(scene);
        scene.CreateObject("probe").AddComponent<ScreenProbe>(overflowing);
    });
    game::DataManager::Reload();
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(shop));
    EXPECT_TRUE(fs::exists(options.screenshot));
    for (const std::string& label : overflowing) {
        ADD_FAILURE() << "does not fit: " << label;
    }
}

// Every language on a phone held upright, and the two with the longest labels held sideways.
INSTANTIATE_TEST_SUITE_P(Languages, ScreensLookTest,
                         testing::Values(Look{"ja", 750, 1334}, Look{"en", 750, 1334}, Look{"ko", 750, 1334},
                                         Look{"fr", 750, 1334}, Look{"zh-Hant", 750, 1334},
                                         Look{"fr", 1334, 750}, Look{"ja", 1334, 750}),
                         ScreensLookFixture::ParamName);

} // namespace
} // namespace scene
