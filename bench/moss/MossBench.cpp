// The moss on the glass at 750 x 1334 through software GL, in the real scene: one frame of a
// continuous scrub (the hit test of the move, the eraser along the frame's stretch and the upload of
// what changed), a restore of the default pattern (20 patches, their stamps and one upload of the whole
// picture), and, to compare, an upload of the whole picture as a stroke would cost without its
// rectangle.
//
//   build/bench/moss/nerilo_moss_bench
#include "common/HeadlessContext.h"
#include "common/ScratchSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/ClearPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventHandlers.h"
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/moss/MossCollider.h"
#include "game/moss/PaintScript.h"
#include "platform/device/Window.h"
#include "platform/settings/BuildSettings.h"
#include "scene/MainScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <memory>

namespace {

constexpr int WIDTH = 750;
constexpr int HEIGHT = 1334;
// A brisk wipe: across the screen in about half a second at 30 frames per second.
constexpr float STRETCH_PER_FRAME = 50.0f;

platform::Window* Context() {
    return HeadlessContext(WIDTH, HEIGHT);
}

// The drawn main scene over a fresh save file, laid out and with its moss restored.
class MossyTank {
public:
    MossyTank() {
        // Each tank starts from the default pattern of a fresh save file.
        game::DataManager::Reload();
        // The trusted clock asks no time server: a benchmark stays off the network.
        platform::BuildSettings settings = platform::BuildSettings::Current();
        settings.ntpServers.clear();
        settings.daytimeServer.clear();
        platform::BuildSettings::SetCurrent(std::move(settings));
        _scene = std::make_unique<engine::Scene>();
        _scene->AddSystem(_clear);
        _scene->AddSystem(_renderer);
        scene::BuildMainScene(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        _loop->RunFrames(3);
    }
    ~MossyTank() {
        _loop.reset();
        _scene.reset();
    }
    MossyTank(const MossyTank&) = delete;
    MossyTank& operator=(const MossyTank&) = delete;

    void Frame() { _loop->RunFrame(); }

private:
    ScratchSave _save{"nerilo-moss-bench"};
    engine::ClearPass _clear{glm::vec4(0.03f, 0.16f, 0.24f, 1.0f)};
    engine::Renderer _renderer;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

engine::ui::PointerEvent At(glm::vec2 position) {
    engine::ui::PointerEvent event;
    event.position = position;
    return event;
}

void BM_ScrubFrame(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MossyTank tank;
    game::PaintScript& painter = *game::PaintScript::instance();
    game::Main& main = *game::Main::instance();
    // Zigzags over the moss rows, from side to side.
    glm::vec2 finger{10.0f, 200.0f};
    float direction = 1.0f;
    painter.pointerDown(At(finger));
    for (auto _ : state) {
        finger.x += direction * STRETCH_PER_FRAME;
        if (finger.x < 10.0f || finger.x > WIDTH - 10.0f) {
            direction = -direction;
            finger.y = finger.y > HEIGHT - 300.0f ? 200.0f : finger.y + 120.0f;
        }
        painter.pointerMove(At(finger));
        // Every frame of the app is due a refresh of the picture.
        painter.prev_time = -1.0f;
        painter.Update();
        glFinish();
        if (game::MossCollider::mossCount == 0) {
            state.PauseTiming();
            main.RestoreMoss();
            tank.Frame();
            state.ResumeTiming();
        }
    }
    painter.pointerUp(At(finger));
}
BENCHMARK(BM_ScrubFrame)->Name("ScrubFrame750x1334")->Unit(benchmark::kMicrosecond);

void BM_RestoreMoss(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MossyTank tank;
    game::Main& main = *game::Main::instance();
    for (auto _ : state) {
        main.RestoreMoss();
        glFinish();
        state.PauseTiming();
        // The old patches go at the end of the frame.
        tank.Frame();
        state.ResumeTiming();
    }
    state.counters["patches"] = game::MossCollider::mossCount;
}
BENCHMARK(BM_RestoreMoss)->Name("RestoreMoss750x1334")->Unit(benchmark::kMillisecond);

void BM_WholePictureUpload(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MossyTank tank;
    game::PaintScript& painter = *game::PaintScript::instance();
    for (auto _ : state) {
        painter.mainTex->SetPixels(
            painter.canvasColors,
            {.x = 0, .y = 0, .width = painter.mainTex->width(), .height = painter.mainTex->height()});
        glFinish();
    }
}
BENCHMARK(BM_WholePictureUpload)->Name("WholePictureUpload")->Unit(benchmark::kMicrosecond);

} // namespace
