#pragma once

#include "content/moss/MossArt.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/moss/MossCollider.h"
#include "game/moss/MossView.h"
#include "game/moss/PaintScript.h"
#include "platform/storage/SaveStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace game {

// Empties the slot table as at the start of a process.
class MossColliderTestAccess {
public:
    static void Reset() {
        for (MossPosData& slot : MossCollider::existList()) {
            slot.exist = false;
            slot.collider = nullptr;
        }
        MossCollider::mossCount = 0;
    }
};

// The main screen as the glass sees it, set by each test.
struct TestMossView : IMossView {
    bool portrait = true;
    bool longScreen = true;
    float canvasHeight = 1920.0f;
    bool promptHeldBack = false;
    int cleanUpBonuses = 0;
    int saveErrors = 0;

    [[nodiscard]] bool IsPortraitView() const override { return portrait; }
    [[nodiscard]] bool IsLongScreen() const override { return longScreen; }
    [[nodiscard]] float CanvasHeight() const override { return canvasHeight; }
    void ShowCleanUpBonus() override { ++cleanUpBonuses; }
    void HoldBackPrompt() override { promptHeldBack = true; }
    void ShowSaveError() override { ++saveErrors; }
};

// A glass on a 540 x 960 portrait screen: a camera as the tank's, the physics world, the moss template
// (a small sphere on layer 13), a painter without a GPU picture and the scene's Main. The save file is a
// fresh one in a temporary folder; the device clock stands at 2024-03-16 12:00 UTC.
class MossTest : public ::testing::Test {
protected:
    static constexpr float COLLIDER_RADIUS = 0.01f;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-moss-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::SaveStore::OpenDefault(_folder);
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + std::chrono::hours{12},
            std::chrono::seconds{0}));
        engine::Log::SetEchoToStderr(false);
        DataManager::Reload();
        MossColliderTestAccess::Reset();
        PaintScript::mossDeleteFlag = false;
        view = TestMossView{};
        MossView::Install(&view);
        engine::Screen::Reset();
        engine::Screen::SetSize(540, 960);

        _scene.emplace();
        _world = std::make_unique<engine::PhysicsWorld>(*_scene);
        _scene->RegisterTemplate("moss", [](engine::GameObject& root) {
            root.set_layer(13);
            root.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = COLLIDER_RADIUS});
            root.AddComponent<MossCollider>();
        });
        engine::GameObject& cameraObject = _scene->CreateObject("Main Camera");
        cameraObject.transform().set_position({0.0f, 0.0f, -6.5f});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->set_fieldOfView(20.0f);
        camera->set_nearClipPlane(0.5f);
        _loop.emplace(*_scene, true);
    }

    void TearDown() override {
        _loop.reset();
        _scene.reset();
        _world.reset();
        MossColliderTestAccess::Reset();
        platform::SaveStore::Default().DeleteFile();
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
        engine::DeviceClock::Set(nullptr);
        engine::Screen::Reset();
        engine::Log::SetEchoToStderr(true);
        MossView::Install(nullptr);
    }

    // The painter with the given pictures (the app's own by default), laid out for the current screen.
    PaintScript& MakePainter(std::optional<engine::Image> eraser = std::nullopt,
                             std::optional<engine::Image> mossBrush = std::nullopt,
                             std::optional<engine::Image> picture = std::nullopt) {
        engine::GameObject& glass = _scene->CreateObject("rawImageRT");
        glass.SetActive(false);
        auto& p = glass.AddComponent<PaintScript>();
        p.originalTex = engine::ReadyImage(picture ? *picture : content::PaintMossPicture());
        p._eraser = eraser ? *eraser : content::PaintEraserBrush();
        p._mossBrush = mossBrush ? *mossBrush : content::PaintMossBrush();
        glass.SetActive(true);
        p.OnResolutionChanged();
        painter = &p;
        return p;
    }

    Main& MakeMain() {
        if (painter == nullptr) {
            MakePainter();
        }
        auto& m = _scene->CreateObject("Main").AddComponent<Main>();
        m.ps = painter;
        main = &m;
        return m;
    }

    static engine::ui::PointerEvent At(glm::vec2 position) {
        engine::ui::PointerEvent event;
        event.position = position;
        return event;
    }

    // The patch objects alive (not yet destroyed) in the scene.
    int LivePatches() const {
        int count = 0;
        for (MossCollider* patch : _scene->FindObjectsOfType<MossCollider>()) {
            count += patch->isDestroyed ? 0 : 1;
        }
        return count;
    }

    void RunFrame() { _loop->RunFrame(); }

    std::filesystem::path _folder;
    std::optional<engine::Scene> _scene;
    std::unique_ptr<engine::PhysicsWorld> _world;
    std::optional<engine::FrameLoop> _loop;
    TestMossView view;
    engine::Camera* camera = nullptr;
    PaintScript* painter = nullptr;
    Main* main = nullptr;
};

// A picture of `width` x `height` pixels of one colour (0..255 per channel), rows from the top.
inline engine::Image Plain(int width, int height, glm::u8vec4 colour) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            image.rgba[i + static_cast<size_t>(c)] = colour[c];
        }
    }
    return image;
}

} // namespace game
