#include "game/core/DataManager.h"
#include "platform/storage/SaveStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A save file in a fresh temporary folder, removed at the end of the benchmark.
class TempStoreFolder {
public:
    TempStoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _folder = pattern;
        }
    }
    ~TempStoreFolder() {
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }
    TempStoreFolder(const TempStoreFolder&) = delete;
    TempStoreFolder& operator=(const TempStoreFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return _folder; }

private:
    std::filesystem::path _folder;
};

// One durable write: a committed transaction with synchronous=FULL (the cost of every game-state write).
void BM_SaveInt(benchmark::State& state) {
    TempStoreFolder folder;
    platform::SaveStore store(folder.path() / "save.db");
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Save("UserGold", ++value));
    }
}
BENCHMARK(BM_SaveInt);

void BM_SaveFishList(benchmark::State& state) {
    TempStoreFolder folder;
    platform::SaveStore store(folder.path() / "save.db");
    std::vector<int> list(35, 1);
    for (auto _ : state) {
        ++list[0];
        benchmark::DoNotOptimize(store.Save("fish_num_list", list));
    }
}
BENCHMARK(BM_SaveFishList);

// A first read of a key that is in the file (each key is read from the file once per run).
void BM_LoadInt(benchmark::State& state) {
    TempStoreFolder folder;
    platform::SaveStore store(folder.path() / "save.db");
    store.Save("UserGold", 300);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Load("UserGold", 0));
    }
}
BENCHMARK(BM_LoadInt);

// The main screen reads satiety several times per frame; after the first read it costs no file access.
void BM_SatietyRead(benchmark::State& state) {
    TempStoreFolder folder;
    platform::SaveStore::OpenDefault(folder.path());
    game::DataManager::set_feed_date(game::DateTime::Now().AddHours(-12));
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::DataManager::satiety_rate());
    }
    platform::SaveStore::Default().DeleteFile();
}
BENCHMARK(BM_SatietyRead);

} // namespace
