// The drawn tank at 750 x 1334 through software GL: the time from an empty scene to the first drawn
// frame of the default tank (content painted, uploaded, the fish spawned), and one frame of the whole
// tank with 1, 100, 1,000 and 5,000 flocking fish (simulation, animation and drawing, waiting for the
// GPU). Pin it as the app would run on a phone-class CPU:
//
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bench/look/nerilo_look_bench
#include "common/HeadlessContext.h"
#include "common/ScratchSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/ClearPass.h"
#include "engine/render/Renderer.h"
#include "game/sim/BoidsManager.h"
#include "platform/device/Window.h"
#include "scene/MainScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <memory>

namespace {

constexpr int WIDTH = 750;
constexpr int HEIGHT = 1334;
// Every flocking kind in turn.
constexpr int FLOCKING_IDS[] = {0, 1, 5, 6, 8, 9, 19, 23, 24, 25, 29, 32, 34};

platform::Window* Context() {
    return HeadlessContext(WIDTH, HEIGHT);
}

// A drawn tank over a fresh save file in a temporary folder.
class DrawnTank {
public:
    DrawnTank() {
        _scene = std::make_unique<engine::Scene>();
        _scene->AddSystem(_clear);
        _scene->AddSystem(_renderer);
        scene::BuildMainScene(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
    }
    ~DrawnTank() {
        _loop.reset();
        _scene.reset();
    }
    DrawnTank(const DrawnTank&) = delete;
    DrawnTank& operator=(const DrawnTank&) = delete;

    void Frame() {
        _loop->RunFrame();
        glFinish();
    }
    engine::FrameLoop& loop() { return *_loop; }
    const engine::Renderer& renderer() const { return _renderer; }

private:
    ScratchSave _save{"nerilo-look-bench"};
    engine::ClearPass _clear{glm::vec4(0.03f, 0.16f, 0.24f, 1.0f)};
    engine::Renderer _renderer;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

// The first run is cold (the template models are built once per process); later runs show what a
// scene rebuilt in a warm process costs.
void BM_TimeToFirstFrame(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        auto tank = std::make_unique<DrawnTank>();
        tank->Frame();
        // Tearing down is not part of start-up.
        state.PauseTiming();
        tank.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimeToFirstFrame)->Name("TimeToFirstFrame/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeToFirstFrame)->Name("TimeToFirstFrame/warm")->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FrameWithFish(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    DrawnTank tank;
    tank.Frame();
    game::BoidsManager& manager = *game::BoidsManager::instance();
    for (int i = game::BoidsManager::fishCount(); i < state.range(0); ++i) {
        manager.CreateFish(FLOCKING_IDS[static_cast<size_t>(i) % std::size(FLOCKING_IDS)]);
    }
    while (game::BoidsManager::fishCount() > state.range(0)) {
        manager.DeleteFish(0);
    }
    // Let the school spread, one finished frame at a time so that the timed frames wait for no backlog.
    for (int frame = 0; frame < 15; ++frame) {
        tank.Frame();
    }
    for (auto _ : state) {
        tank.Frame();
    }
    state.counters["fish"] = static_cast<double>(game::BoidsManager::fishCount());
    state.counters["triangles"] = static_cast<double>(tank.renderer().stats().triangles);
    state.counters["draws"] = static_cast<double>(tank.renderer().stats().drawCalls);
}
// Timed by the wall clock: most of a frame's work is done by the software GL's own threads.
BENCHMARK(BM_FrameWithFish)
    ->Name("Frame750x1334")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
