#pragma once

#include "content/fish/FishKinds.h"
#include "game/common/DateTime.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace game {

// The game state: everything the aquarium keeps between runs. Each property is one key of the default
// save store under the property's own name; a read loads its key once per run and caches it, a write saves
// it at once. The keys, their types, defaults, ranges and how each is read and written are one line each in
// SaveKeys.inc, which is the save format. A stored value outside its range, of the wrong type or NULL
// reads as the key's default, with one warning naming the key; the file keeps it as it is. Dates come
// from TrustedClock::currentDate. Main thread only; no instances.
class DataManager {
public:
    DataManager() = delete;

    static constexpr int BACKGROUND_NUM = 10;
    static constexpr int BGM_NUM = 7;
    static constexpr int FISH_TYPE_NUM = content::FISH_TYPE_NUM;
    static constexpr int MOSS_CELL_NUM = 24;
    // The most fish of one type a save file may own or show, and the most it may show in all: what the
    // tank draws at its frame rate, and little enough that the price of the next fish fits an int.
    static constexpr int MAX_FISH_PER_TYPE = 100;
    static constexpr int MAX_FISH_SHOWN = 500;
    // Replaced at run time by the remote setting "RewardMax".
    static inline int RewardMaxCount = 10;
    static constexpr std::array<int, FISH_TYPE_NUM> price_list = {
        372,  700,  900,  1000, 1100, 1200, 1200, 1200, 1600, 3200, 3800, 818,
        1000, 1100, 1200, 1300, 1500, 1000, 2000, 1600, 1800, 2000, 2200, 600,
        1800, 2400, 2800, 3200, 1800, 9800, 9800, 2500, 800,  1400, 3000};

    // The gold amount shown while the counter runs, and what the main screen adds to it per frame.
    static inline double UserGoldView = 0.0;
    static inline float UserGoldViewStep = 0.0f;
    // Time since feed_date at the last satiety read.
    static inline TimeSpan span;

    // How a key's value is read and written: small values by value, lists and texts by reference.
    template <typename T>
    using Read = std::conditional_t<std::is_scalar_v<T> || std::is_same_v<T, DateTime>, T, const T&>;

    // Every key's read `name()` and, but for the fish lists, its write `set_name(value)`; the table in
    // SaveKeys.inc says what each does.
#define SAVE_KEY(name, T, accessors, ...) NERILO_DECLARE_##accessors(name, T)
#define NERILO_DECLARE_GET(name, T) static Read<T> name();
#define NERILO_DECLARE_SET(name, T) static void set_##name(Read<T> value);
#define NERILO_DECLARE_GetSet(name, T) NERILO_DECLARE_GET(name, T) NERILO_DECLARE_SET(name, T)
#define NERILO_DECLARE_Get(name, T) NERILO_DECLARE_GET(name, T)
#define NERILO_DECLARE_Set(name, T) NERILO_DECLARE_GetSet(name, T)
#define NERILO_DECLARE_Own(name, T) NERILO_DECLARE_GetSet(name, T)
#include "game/core/SaveKeys.inc"
#undef SAVE_KEY
#undef NERILO_DECLARE_GET
#undef NERILO_DECLARE_SET
#undef NERILO_DECLARE_GetSet
#undef NERILO_DECLARE_Get
#undef NERILO_DECLARE_Set
#undef NERILO_DECLARE_Own

    // 100 right after a full feeding, 0 after 48 hours; derived from feed_date.
    static int satiety_rate();
    // Moves feed_date by the change from the last satiety read.
    static void set_satiety_rate(int value);

    static int BackgroundMax() {
        return BACKGROUND_NUM;
    }
    static int BGMMax() {
        return BGM_NUM;
    }
    static int GetFishNum(int type);
    static void AddFishNum(int type, int num);
    static int GetFishMax(int type);
    static void AddFishMax(int type, int num);
    static int GetFishPrice(int id);
    static int GetCleanupButtonPrice() {
        return 3000;
    }
    // Deletes the save file; the values cached in this run stay as they are.
    static void ClearAllData();
    // Where the save file was kept aside when it could not be read at the start of this run, in which case
    // the game state started afresh; nothing when the file was read. Opens the save file if it is not open.
    static std::optional<std::filesystem::path> SetAsideSaveFile();
    // The file of its own that this run saves in when the save file was written by a newer version,
    // which is left untouched beside it; nothing otherwise. Opens the save file if it is not open.
    static std::optional<std::filesystem::path> SaveFileBesideNewer();
    // Forgets every cached value and the gold counter, so that each key is read from the save file again
    // at its next use, as at the start of a run: after a restore has replaced the file, and in tests.
    static void Reload();
};

} // namespace game
