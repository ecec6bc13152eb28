#pragma once

#include "TankFixture.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/Options.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "scene/OptionsCanvas.h"
#include "scene/ShopCanvas.h"

#include <string>

namespace scene {

// The tank with the screen canvas on a 1080 x 1920 screen (one pixel per canvas unit): the main screen
// controller, the popup window and the shop and options panels, both closed.
class ScreensTest : public TankTest {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        engine::Input::Reset();
        TankTest::SetUp();
        BuildCanvas();
    }
    void TearDown() override {
        TankTest::TearDown();
        engine::Input::Reset();
        engine::Screen::Reset();
    }

    void BuildCanvas() {
        _scene->AddSystem(_events);
        engine::GameObject& root = _scene->CreateObject("Canvas");
        root.AddComponent<engine::ui::Canvas>();
        ui = &root.AddComponent<game::UIManager>();
        popup = &root.AddComponent<game::PopupWindow>();
        engine::GameObject& shopPanel = Panel(root, "shopPanel");
        shop = &BuildShopPanel(shopPanel);
        engine::GameObject& optionsPanel = Panel(root, "optionsPanel");
        options = &BuildOptionsPanel(optionsPanel);
        ui->shopPanel = &shopPanel;
        ui->optionsPanel = &optionsPanel;
    }

    static engine::GameObject& Panel(engine::GameObject& root, const char* name) {
        auto& rt =
            root.scene().CreateObject(name, &root.transform()).AddComponent<engine::ui::RectTransform>();
        rt.anchorMin = {0.0f, 0.0f};
        rt.anchorMax = {1.0f, 1.0f};
        rt.sizeDelta = {0.0f, 0.0f};
        return rt.gameObject();
    }

    // Runs `frames` frames with nothing pressed.
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            _loop->RunFrame();
        }
    }

    // A press and a release on the centre of the element at `path` under `from`, as a finger does.
    void Tap(engine::GameObject& from, const std::string& path) {
        engine::Transform* found = from.transform().Find(path);
        ASSERT_NE(found, nullptr) << path;
        glm::vec2 centre =
            found->gameObject().GetComponent<engine::ui::RectTransform>()->screenRect().center();
        engine::Input::BeginFrame();
        engine::Input::PressPointer(centre);
        _loop->RunFrame();
        engine::Input::BeginFrame();
        engine::Input::ReleasePointer(centre);
        _loop->RunFrame();
    }

    engine::GameObject& ShopPanel() { return *ui->shopPanel; }
    engine::GameObject& OptionsPanel() { return *ui->optionsPanel; }
    engine::GameObject& ShopContent() {
        return ShopPanel().transform().Find("container/Scroll View/Viewport/Content")->gameObject();
    }
    engine::GameObject& OptionsContent() {
        return OptionsPanel().transform().Find("container/Scroll View/Viewport/Content")->gameObject();
    }
    static std::string TextAt(engine::GameObject& from, const std::string& path) {
        engine::Transform* found = from.transform().Find(path);
        return found != nullptr ? found->gameObject().GetComponent<engine::ui::Text>()->text() : "(none)";
    }
    static engine::ui::Button& ButtonAt(engine::GameObject& from, const std::string& path) {
        return *from.transform().Find(path)->gameObject().GetComponent<engine::ui::Button>();
    }
    // Opens a screen and lets its fade and growth end.
    void OpenShop() {
        ui->OnClickShop(true);
        Frames(10);
    }
    void OpenOptions() {
        ui->OnClickOptions(true);
        Frames(10);
    }

    engine::ui::EventSystem _events;
    game::UIManager* ui = nullptr;
    game::PopupWindow* popup = nullptr;
    game::Shop* shop = nullptr;
    game::Options* options = nullptr;
};

} // namespace scene
