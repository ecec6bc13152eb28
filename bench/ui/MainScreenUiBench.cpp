// The main screen's UI at 750 x 1334 with the menu and the status panel shown: the cost per frame of
// laying out and building the canvas (the walk, the transforms, text meshes where they changed, the
// batching), with the values steady and with the gold counter counting up (one status text laid out
// again every frame), and of drawing the built canvas through software GL.
//
//   build/bench/ui/nerilo_main_screen_ui_bench
#include "common/HeadlessContext.h"
#include "common/ScratchSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "platform/device/Window.h"
#include "platform/settings/BuildSettings.h"
#include "scene/MainScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <memory>

namespace {

constexpr int WIDTH = 750;
constexpr int HEIGHT = 1334;

platform::Window* Context() {
    return HeadlessContext(WIDTH, HEIGHT);
}

// The main scene past its start-up, its tutorial done, so that no message covers the menu. Its frames
// draw the canvas, so it needs the GL context of Context().
class MainScreen {
public:
    MainScreen() {
        engine::Screen::SetSize(WIDTH, HEIGHT);
        engine::Screen::set_currentResolution({WIDTH, HEIGHT, 60});
        platform::SaveStore::OpenDefault(platform::DataFolder::path());
        game::DataManager::set_tutorial_status(3);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
        _scene = std::make_unique<engine::Scene>();
        _scene->AddSystem(_canvases);
        scene::BuildMainScene(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        _loop->RunFrames(12);
        canvas = _scene->Find("Canvas")->GetComponent<engine::ui::Canvas>();
    }
    ~MainScreen() {
        _loop.reset();
        _scene.reset();
    }
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    engine::ui::Canvas* canvas = nullptr;
    engine::ui::CanvasRenderer& renderer() { return _canvases; }

private:
    ScratchSave _save{"nerilo-ui-bench"};
    engine::ui::CanvasRenderer _canvases;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

void Counters(benchmark::State& state, const engine::ui::DrawList& list) {
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["drawCalls"] = static_cast<double>(list.commands.size());
}

void BM_MainCanvasBuildSteady(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MainScreen screen;
    engine::ui::DrawList list;
    screen.canvas->Build(list);
    for (auto _ : state) {
        screen.canvas->Build(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    Counters(state, list);
}
BENCHMARK(BM_MainCanvasBuildSteady);

void BM_MainCanvasBuildWhileGoldCounts(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MainScreen screen;
    engine::Scene* scene = engine::Scene::CurrentOrNull();
    auto* gold = scene->Find("Canvas/status/statusBack/StatsValue_1")->GetComponent<engine::ui::Text>();
    engine::ui::DrawList list;
    long long value = 0;
    for (auto _ : state) {
        gold->set_text(std::to_string(value += 7));
        screen.canvas->Build(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    Counters(state, list);
}
BENCHMARK(BM_MainCanvasBuildWhileGoldCounts);

void BM_MainCanvasDraw(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    MainScreen screen;
    for (auto _ : state) {
        screen.renderer().Draw();
        glFinish();
    }
    state.counters["drawCalls"] = screen.renderer().drawCalls();
}
BENCHMARK(BM_MainCanvasDraw);

} // namespace
