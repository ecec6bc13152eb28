// The tank with N flocking fish in the real scene, without drawing. BM_Frame is one whole frame of the
// frame loop (on average 5/3 physics steps, then updates, delayed calls, routines and late updates): its
// CPU time and per_fish count every thread of the process, the workers that share the steps included, so
// per_fish is what the simulation costs a fish each frame. BM_FixedStep is one physics step: every fish's
// steering, then the physics world (integration, trigger pairs, enter and exit calls).
#include "common/ScratchSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/sim/BoidsManager.h"
#include "scene/MainScene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every flocking kind in turn.
constexpr int FLOCKING_IDS[] = {0, 1, 5, 6, 8, 9, 19, 23, 24, 25, 29, 32, 34};

class Tank {
public:
    explicit Tank(int fishCount) {
        _scene = std::make_unique<engine::Scene>();
        scene::BuildMainScene(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        _loop->RunFrames(2);
        game::BoidsManager& manager = *game::BoidsManager::instance();
        for (int i = game::BoidsManager::fishCount(); i < fishCount; ++i) {
            manager.CreateFish(FLOCKING_IDS[static_cast<size_t>(i) % std::size(FLOCKING_IDS)]);
        }
        // Let the school find its flocks before measuring.
        _loop->RunSeconds(3.0);
        _world = engine::PhysicsWorld::Of(*_scene);
    }
    ~Tank() {
        _loop.reset();
        _scene.reset();
    }

    void Steer() { _scene->RunFixedUpdate(); }
    void Physics() { _world->PhysicsStep(engine::Time::FIXED_STEP); }
    // Keeps the school moving through its rhythm between measured steps.
    void Frame() { _loop->RunFrame(); }
    [[nodiscard]] std::size_t overlaps() const { return _world->overlapCount(); }

private:
    ScratchSave _save{"nerilo-bench"};
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
    engine::PhysicsWorld* _world = nullptr;
};

void ReportPerFish(benchmark::State& state, const Tank& tank) {
    const auto fish = static_cast<double>(state.range(0));
    state.counters["per_fish"] =
        benchmark::Counter(fish * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["overlaps"] = static_cast<double>(tank.overlaps());
}

void BM_FixedStep(benchmark::State& state) {
    Tank tank(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tank.Steer();
        tank.Physics();
    }
    ReportPerFish(state, tank);
}

void BM_SteeringOnly(benchmark::State& state) {
    Tank tank(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tank.Steer();
    }
    ReportPerFish(state, tank);
}

void BM_Frame(benchmark::State& state) {
    Tank tank(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tank.Frame();
    }
    ReportPerFish(state, tank);
}

BENCHMARK(BM_FixedStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteeringOnly)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->MeasureProcessCPUTime()->Unit(
    benchmark::kMicrosecond);

} // namespace
