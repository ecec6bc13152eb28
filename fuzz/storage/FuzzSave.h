#pragma once

// What both save-file fuzz targets share: a scratch folder on a memory file system, a quiet log, a
// device clock that stands still, and a pass that reads every key of the game state.

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "game/core/DataManager.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::filesystem::path ScratchFolder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::filesystem::path folder = base / ("nerilo-fuzz-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline void QuietSetUp() {
    using namespace std::chrono_literals;
    engine::Log::SetEchoToStderr(false);
    engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + 12h, 9h));
}

// Reads every key once, as a run does, and the values derived from them. Every read must come back with a
// value in its key's range.
inline void ReadEveryKey() {
    using game::DataManager;
    game::DataManager::Reload();
    // Every value read goes into one number, so that no read can be left out; unsigned, so it may wrap.
    std::uint64_t sink = 0;
    const auto use = [&sink](auto value) { sink = sink * 31 + static_cast<std::uint64_t>(value); };
    use(DataManager::UserGold());
    use(DataManager::isClockMode());
    use(DataManager::tutorial_status());
    for (const game::DateTime date :
         {DataManager::feed_date(), DataManager::feed_bonus_date(), DataManager::cleanup_date(),
          DataManager::start_time(), DataManager::last_moss_time(), DataManager::last_bonus_time(),
          DataManager::reward_watch_date()}) {
        use(date.Ticks());
    }
    const int bgm = DataManager::BGM();
    if (bgm < 0 || bgm > DataManager::BGM_NUM) {
        std::abort();
    }
    const int background = DataManager::bg_type();
    if (background < 0 || background >= DataManager::BACKGROUND_NUM) {
        std::abort();
    }
    if (DataManager::mossExistList().size() < static_cast<std::size_t>(DataManager::MOSS_CELL_NUM)) {
        std::abort();
    }
    long long shown = 0;
    for (int type = 0; type < DataManager::FISH_TYPE_NUM; ++type) {
        const int count = DataManager::GetFishNum(type);
        if (count < 0 || count > DataManager::MAX_FISH_PER_TYPE) {
            std::abort();
        }
        shown += count;
        use(DataManager::GetFishMax(type));
        use(DataManager::GetFishPrice(type));
    }
    if (shown > DataManager::MAX_FISH_SHOWN) {
        std::abort();
    }
    for (const int value :
         {DataManager::date_format(), DataManager::time_format(), DataManager::reviewAsked(),
          DataManager::reward_watch_count(), DataManager::AutoFeed(), DataManager::Orientation(),
          DataManager::CleanupButton(), DataManager::satiety_rate()}) {
        use(value);
    }
    use(DataManager::waterSound());
    use(DataManager::NeverSleep());
    use(DataManager::language().size());
    use(DataManager::transferCode().size());
    use(DataManager::whatsNewVersion().size());
    // The compiler may not drop the reads.
    volatile std::uint64_t kept = sink;
    (void)kept;
}

} // namespace fuzz
