// Time of every content generator. Start-up needs one background, the floor, the shaft, the ripple
// map, the bubble and the models and materials of the types in the tank; everything else is made on
// first use (see src/content/README.md).

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishMaterial.h"
#include "content/fish/FishModel.h"
#include "content/fish/FishPortrait.h"
#include "content/scenery/Scenery.h"

#include <benchmark/benchmark.h>

namespace {

// The run's argument is cast to a template unchecked, so the registered range alone keeps it
// valid.
void BM_FishModel(benchmark::State& state) {
    auto shape = static_cast<content::FishTemplate>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::BuildFishModel(shape));
    }
    // Set after the loop, so that looking up the name is not timed.
    state.SetLabel(content::TemplateName(shape));
}
// DenseRange includes both ends, hence the - 1: with 3 templates it would run 0, 1 and 2.
BENCHMARK(BM_FishModel)->DenseRange(0, content::FISH_TEMPLATE_NUM - 1)->Unit(benchmark::kMillisecond);

void BM_FishMaterial(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::MakeFishMaterial(static_cast<int>(state.range(0))));
    }
}
// These are type ids as BM_AllFishMaterials counts them, below FISH_TYPE_NUM; if the number of
// types shrinks to 34 or less, the last one falls out of that range.
BENCHMARK(BM_FishMaterial)->Arg(0)->Arg(9)->Arg(11)->Arg(34)->Unit(benchmark::kMillisecond);

// One iteration makes the materials of all types in turn, so the time is the sum for the whole
// set; divide it by FISH_TYPE_NUM for the mean per type.
void BM_AllFishMaterials(benchmark::State& state) {
    for (auto _ : state) {
        for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
            benchmark::DoNotOptimize(content::MakeFishMaterial(id));
        }
    }
}
BENCHMARK(BM_AllFishMaterials)->Unit(benchmark::kMillisecond);

void BM_FishPortrait(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::DrawFishPortrait(static_cast<int>(state.range(0))));
    }
}
// Both ids are also measured by BM_FishMaterial, so portrait and material can be compared for the
// same type.
BENCHMARK(BM_FishPortrait)->Arg(0)->Arg(34)->Unit(benchmark::kMillisecond);

void BM_Background(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintBackground(static_cast<int>(state.range(0))));
    }
    state.SetLabel(content::BackgroundName(static_cast<int>(state.range(0))));
}
// One run per background, from 0 to the last index; a new background is picked up through
// BACKGROUND_NUM without a change here.
BENCHMARK(BM_Background)->DenseRange(0, content::BACKGROUND_NUM - 1)->Unit(benchmark::kMillisecond);

void BM_SandFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintSandFloor(static_cast<int>(state.range(0))));
    }
}
// Two separate runs, whose rows show how the time changes with the argument.
BENCHMARK(BM_SandFloor)->Arg(384)->Arg(512)->Unit(benchmark::kMillisecond);

// Takes no argument, so it reports a single row; DoNotOptimize keeps the compiler from dropping
// the otherwise unused result.
void BM_SurfaceShimmer(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintSurfaceShimmer());
    }
}
BENCHMARK(BM_SurfaceShimmer)->Unit(benchmark::kMillisecond);

void BM_SunShaft(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintSunShaft());
    }
}
BENCHMARK(BM_SunShaft)->Unit(benchmark::kMillisecond);

void BM_DistortionNormalMap(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintDistortionNormalMap());
    }
}
BENCHMARK(BM_DistortionNormalMap)->Unit(benchmark::kMillisecond);

void BM_Bubble(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::PaintBubble());
    }
}
// Shares the millisecond unit with the other benchmarks here, so the rows compare directly.
BENCHMARK(BM_Bubble)->Unit(benchmark::kMillisecond);

} // namespace
