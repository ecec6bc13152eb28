// Cost of what screens do on every refresh: a text lookup in the language in use, and filling a text.

#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GetText(benchmark::State& state) {
    // "zh-Hant" is the last of the codes compared, the slowest column to choose.
    game::LanguageHelper::SetLanguageSource([] { return std::string("zh-Hant"); });
    int key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::LanguageHelper::GetText(static_cast<game::TextType>(key)));
        key = (key + 1) % game::TEXT_TYPE_COUNT;
    }
    game::LanguageHelper::SetLanguageSource({});
}
BENCHMARK(BM_GetText);

void BM_FormatPurchaseQuestion(benchmark::State& state) {
    const std::string& pattern = game::LanguageHelper::GetText(game::TextType::ShopPurchaseConfirm, "en");
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::Format(pattern, "Neon Tetra", 1500));
    }
}
BENCHMARK(BM_FormatPurchaseQuestion);

void BM_FormatGroupedGold(benchmark::State& state) {
    const std::string& pattern = game::LanguageHelper::GetText(game::TextType::StatusUserGold, "en");
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::Format(pattern, 1234567));
    }
}
BENCHMARK(BM_FormatGroupedGold);

} // namespace
