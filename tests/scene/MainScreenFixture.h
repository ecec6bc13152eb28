#pragma once

#include "engine/core/Application.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/MossCollider.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/UIManager.h"
#include "game/sim/FoodShrimp.h"
#include "platform/settings/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/TankFixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace game {

// Sets what the trusted clock reports.
class TimeServerTestAccess {
public:
    static void SetSucceeded(bool succeeded) { TrustedClock::_succeeded = succeeded; }
};

} // namespace game

namespace scene {

// The whole main scene in process, in virtual time, on a screen of a chosen size, over a fresh save
// file; the device clock stands where the test puts it. Input goes in as the platform would give it.
class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-screen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::DataFolder::Set(_folder);
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
        game::TimeServerTestAccess::SetSucceeded(false);
    }
    void TearDown() override {
        EndRun();
        platform::SaveStore::Default().DeleteFile();
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        game::TimeServerTestAccess::SetSucceeded(false);
        game::MossCollider::mossCount = 0;
        engine::Screen::Reset();
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    // The device clock, local time, nine hours east of UTC.
    static std::chrono::system_clock::time_point At(int year, int month, int day, int hour, int minute = 0,
                                                    int second = 0) {
        using namespace std::chrono;
        return sys_days{std::chrono::year{year} / month / day} + hours(hour - 9) + minutes(minute) +
               seconds(second);
    }

    // Opens the save file before a run, to set what the run starts from.
    void OpenSave() { platform::SaveStore::OpenDefault(_folder); }
    // A save past the first run and on this version: no start message covers the main screen (a popup
    // hides the menu).
    void SkipStartMessages() {
        OpenSave();
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(engine::Application::version());
    }

    // A new run of the app over the same save file, on a `width` x `height` window.
    void StartRun(int width = 540, int height = 960,
                  std::chrono::system_clock::time_point now = At(2027, 1, 5, 8)) {
        EndRun();
        lines.clear();
        engine::Screen::Reset();
        engine::Screen::SetSize(width, height);
        engine::Screen::set_currentResolution({width, height, 60});
        engine::Input::Reset();
        engine::DeviceClock::Set(
            std::make_unique<engine::ManualDeviceClock>(now, std::chrono::seconds(9 * 3600)));
        game::DataManager::Reload();
        game::FoodShrimp::ExistNum = 0;
        engine::Random::Seed(11);
        _events = std::make_unique<engine::ui::EventSystem>();
        _scene = std::make_unique<engine::Scene>();
        _scene->AddSystem(*_events);
        BuildMainScene(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
    }
    void EndRun() {
        _loop.reset();
        _scene.reset();
        _events.reset();
        engine::DeviceClock::Set(nullptr);
    }

    // Start-up: two counted frames, the start routine, the layout and the rotation event.
    void Begin() { _loop->RunFrames(10); }

    // A frame with the pointer going down (or up) at `pixels` (render pixels, origin bottom left).
    void Press(glm::vec2 pixels) {
        engine::Input::BeginFrame();
        engine::Input::PressPointer(pixels);
        _loop->RunFrame();
    }
    void Release(glm::vec2 pixels) {
        engine::Input::BeginFrame();
        engine::Input::ReleasePointer(pixels);
        _loop->RunFrame();
    }
    void Back() {
        engine::Input::BeginFrame();
        engine::Input::PressBack();
        _loop->RunFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            _loop->RunFrame();
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::llround(seconds * 30.0))); }
    // A press and, `held` seconds later, its release at the same point.
    void Tap(glm::vec2 pixels, double held = 0.1) {
        Press(pixels);
        Seconds(held - 1.0 / 30.0);
        Release(pixels);
    }
    // A tap on the centre of the canvas element at `path`.
    void TapElement(const std::string& path) {
        engine::GameObject* object = _scene->Find("Canvas/" + path);
        ASSERT_NE(object, nullptr) << path;
        glm::vec2 centre = object->GetComponent<engine::ui::RectTransform>()->screenRect().center();
        Tap(centre);
    }
    bool Active(const std::string& path) const {
        engine::GameObject* object = _scene->Find("Canvas/" + path);
        return object != nullptr && object->activeInHierarchy();
    }
    // Closes whatever the popup window shows with its OK button.
    void ClosePopup() {
        game::PopupWindow* popup = game::PopupWindow::instance();
        ASSERT_TRUE(popup != nullptr && popup->isActive());
        popup->OnClickOK();
        Frames(1);
    }
    static game::UIManager& Ui() { return *game::UIManager::instance(); }
    static game::PopupWindow& Popup() { return *game::PopupWindow::instance(); }
    static std::string PopupText() { return Popup().parts().txt->text(); }
    int Logged(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> lines;
    std::filesystem::path _folder;
    std::unique_ptr<engine::ui::EventSystem> _events;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
    engine::Log::HookId _hook = 0;
};

} // namespace scene
