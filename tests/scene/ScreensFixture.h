#pragma once

#include "TankFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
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

// The main scene on a 1080 x 1920 screen (one pixel per canvas unit), with the event system that the
// app adds: the main screen controller, the popup window and the shop and options panels, both closed.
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

    // The screen canvas of the main scene, with the event system a running app adds. English, and no
    // start message over the screens.
    void BuildCanvas() {
        game::DataManager::set_language("en");
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(engine::Application::version());
        _scene->AddSystem(_events);
        ui = game::UIManager::instance();
        popup = game::PopupWindow::instance();
        shop = _scene->FindObjectOfType<game::Shop>(true);
        options = _scene->FindObjectOfType<game::Options>(true);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(options, nullptr);
    }

    // What the popup window shows.
    struct PopupView {
        std::string text;
        std::string ok;
        std::string cancel;
        bool cancelShown = false;
        bool rewardShown = false;
        float height = 0.0f;
        float maskHeight = 0.0f;
    };
    PopupView Popup() const {
        const game::PopupWindowParts& parts = popup->parts();
        PopupView view;
        view.text = parts.txt->text();
        view.ok = TextAt(parts.btnOK->gameObject(), "Text");
        view.cancel = TextAt(parts.btnCancel->gameObject(), "Text");
        view.cancelShown = parts.btnCancel->gameObject().activeSelf();
        view.rewardShown = parts.btnReward->activeSelf();
        view.height = parts.window->sizeDelta.y;
        view.maskHeight = parts.thumbnail->transform()
                              .parent()
                              ->gameObject()
                              .GetComponent<engine::ui::RectTransform>()
                              ->sizeDelta.y;
        return view;
    }
    bool PopupOpen() const { return popup->isActive(); }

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

    engine::GameObject& ShopPanel() { return shop->gameObject(); }
    engine::GameObject& OptionsPanel() { return options->gameObject(); }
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
