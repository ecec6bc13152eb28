#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/UIManager.h"
#include "scene/MainScene.h"
#include "scene/OptionsCanvas.h"
#include "scene/ShopCanvas.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Opener : engine::Component {
    explicit Opener(bool shop) : _shop(shop) {}
    void Start() override {
        auto* ui = game::UIManager::instance();
        if (_shop) {
            ui->OnClickShop(false);
        } else {
            ui->OnClickOptions(false);
        }
    }
    bool _shop;
};

class ScreensLookTest : public testing::TestWithParam<const char*> {};

TEST_P(ScreensLookTest, Draws) {
    const char* keep = std::getenv("NERILO_SCREENS_DIR");
    fs::path folder = keep != nullptr ? fs::path(keep) : fs::temp_directory_path() / "nerilo-screens";
    fs::create_directories(folder / "data");
    for (bool shop : {true, false}) {
        fs::remove(folder / "data" / "nerilo.sqlite");
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 1;
        options.seconds = 1.5;
        options.dataDir = (folder / "data").string();
        options.screenshot =
            (folder / ((shop ? "shop-" : "options-") + std::string(GetParam()) + ".png")).string();
        engine::ui::EventSystem events;
        engine::ui::CanvasRenderer renderer;
        int code = app::Run(options, [&](engine::Scene& scene) {
            scene::BuildMainScene(scene);
            game::DataManager::set_language(GetParam());
            game::DataManager::set_UserGold(12345);
            game::DataManager::AddFishMax(9, 2);
            scene.AddSystem(events);
            scene.AddSystem(renderer);
            engine::GameObject& root = scene.CreateObject("Canvas");
            root.AddComponent<engine::ui::Canvas>();
            auto& ui = root.AddComponent<game::UIManager>();
            root.AddComponent<game::PopupWindow>();
            auto panel = [&](const char* name) -> engine::GameObject& {
                auto& rt =
                    scene.CreateObject(name, &root.transform()).AddComponent<engine::ui::RectTransform>();
                rt.anchorMin = {0, 0};
                rt.anchorMax = {1, 1};
                rt.sizeDelta = {0, 0};
                return rt.gameObject();
            };
            engine::GameObject& shopPanel = panel("shopPanel");
            scene::BuildShopPanel(shopPanel);
            engine::GameObject& optionsPanel = panel("optionsPanel");
            scene::BuildOptionsPanel(optionsPanel);
            ui.shopPanel = &shopPanel;
            ui.optionsPanel = &optionsPanel;
            root.AddComponent<Opener>(shop);
        });
        ASSERT_EQ(code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, ScreensLookTest, testing::Values("ja", "en", "ko", "fr", "zh-Hant"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
