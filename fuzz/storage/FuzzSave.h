#pragma once

// What both save-file fuzz targets share: a scratch folder on a memory file system, a quiet log, a
// device clock that stands still, and a pass that reads every key of the game state.

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "game/core/DataManager.h"

#include <chrono>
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
    volatile long long sink = 0;
    sink += DataManager::UserGold() + DataManager::isClockMode() + DataManager::tutorial_status();
    sink += DataManager::feed_date().Ticks() + DataManager::feed_bonus_date().Ticks();
    sink += DataManager::cleanup_date().Ticks() + DataManager::start_time().Ticks();
    sink += DataManager::last_moss_time().Ticks() + DataManager::last_bonus_time().Ticks();
    sink += static_cast<long long>(DataManager::mossExistList().size());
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
        sink += DataManager::GetFishMax(type) + DataManager::GetFishPrice(type);
    }
    if (shown > DataManager::MAX_FISH_SHOWN) {
        std::abort();
    }
    sink += DataManager::waterSound() + DataManager::date_format() + DataManager::time_format();
    sink += static_cast<long long>(DataManager::language().size()) + DataManager::reviewAsked();
    sink += DataManager::reward_watch_count() + DataManager::reward_watch_date().Ticks();
    sink += DataManager::AutoFeed() + DataManager::NeverSleep() + DataManager::Orientation();
    sink += DataManager::CleanupButton() + static_cast<long long>(DataManager::transferCode().size());
    sink += static_cast<long long>(DataManager::whatsNewVersion().size()) + DataManager::satiety_rate();
    (void)sink;
}

} // namespace fuzz
