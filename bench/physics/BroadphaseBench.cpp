// The pair search alone, on the shapes of a school spread so that every fish has as many neighbours as
// in the tank at 1,000 fish: a body capsule, an awareness sphere and a separation capsule per fish, with
// the tank's layer rules. Shows what the search costs per fish as the school grows, apart from the rest
// of the world's step.

#include "engine/physics/Broadphase.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<engine::BroadphaseProxy> SpreadSchool(int count) {
    float scale = std::cbrt(static_cast<float>(count) / 1000.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<engine::BroadphaseProxy> proxies;
    for (int i = 0; i < count; ++i) {
        glm::vec3 center =
            scale * glm::vec3(1.2f * unit(random) - 0.6f, 1.75f * unit(random) - 0.875f, 1.5f * unit(random));
        glm::vec3 heading =
            glm::normalize(glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f));
        auto group = static_cast<std::uint32_t>(i + 1);
        engine::WorldShape body;
        body.kind = engine::ShapeKind::Capsule;
        body.center = center;
        body.radius = 0.02f;
        body.halfSegment = 0.02f * heading;
        proxies.push_back({.shape = engine::RoundShapeOf(body), .group = group, .layer = 8});
        engine::WorldShape awareness;
        awareness.center = center;
        awareness.radius = 0.15f;
        proxies.push_back(
            {.shape = engine::RoundShapeOf(awareness), .group = group, .layer = 9, .trigger = true});
        engine::WorldShape separation = body;
        separation.radius = 0.04f;
        proxies.push_back(
            {.shape = engine::RoundShapeOf(separation), .group = group, .layer = 10, .trigger = true});
    }
    return proxies;
}

void BM_PairSearch(benchmark::State& state) {
    std::vector<engine::BroadphaseProxy> proxies = SpreadSchool(static_cast<int>(state.range(0)));
    engine::LayerMatrix matrix;
    for (int a = 0; a < engine::LayerMatrix::LAYER_COUNT; ++a) {
        for (int b = 0; b < engine::LayerMatrix::LAYER_COUNT; ++b) {
            matrix.Set(a, b, false);
        }
    }
    matrix.Set(8, 9, true);
    matrix.Set(10, 10, true);
    engine::Broadphase broadphase;
    std::size_t pairs = broadphase.FindPairs(proxies, matrix).overlapping.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(broadphase.FindPairs(proxies, matrix).overlapping.size());
    }
    state.counters["overlaps"] = static_cast<double>(pairs);
    state.counters["per_fish"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PairSearch)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
