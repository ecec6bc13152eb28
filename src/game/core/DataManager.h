#pragma once

#include "game/common/DateTime.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The game state: everything the aquarium keeps between runs. Each property is one key of the default
// save store under the property's own name; a read loads its key once per run and caches it, a write saves
// it at once. The keys, their types, defaults, ranges and how each is read and written are one table in
// DataManager.cpp, which is the save format. A stored value outside its range, of the wrong type or NULL
// reads as the key's default, with one warning naming the key; the file keeps it as it is. Dates come
// from TimeServer::currentDate. Main thread only; no instances.
class DataManager {
public:
    DataManager() = delete;

    static constexpr int BACKGROUND_NUM = 10;
    static constexpr int BGM_NUM = 7;
    static constexpr int FISH_TYPE_NUM = 35;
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

    static int UserGold();
    // Saves the gold and starts the counter towards it: 45 frames from the amount shown.
    static void set_UserGold(int value);
    static bool isClockMode();
    static void set_isClockMode(bool value);
    static DateTime feed_date();
    static void set_feed_date(DateTime value);
    static DateTime feed_bonus_date();
    static void set_feed_bonus_date(DateTime value);
    static DateTime cleanup_date();
    static void set_cleanup_date(DateTime value);
    static DateTime start_time();
    // Stores only the first start date ever given; later calls leave the key as it is.
    static void set_start_time(DateTime value);
    static DateTime last_moss_time();
    static void set_last_moss_time(DateTime value);
    static DateTime last_bonus_time();
    static void set_last_bonus_time(DateTime value);
    static const std::vector<bool>& mossExistList();
    static void set_mossExistList(const std::vector<bool>& value);
    // Both lists hold at least FISH_TYPE_NUM counts; change them through AddFishNum and AddFishMax.
    static const std::vector<int>& fish_num_list();
    static const std::vector<int>& fish_max_list();
    static int tutorial_status();
    static void set_tutorial_status(int value);
    static int BGM();
    static void set_BGM(int value);
    static bool waterSound();
    static void set_waterSound(bool value);
    static int bg_type();
    static void set_bg_type(int value);
    static int date_format();
    static void set_date_format(int value);
    static int time_format();
    static void set_time_format(int value);
    // One of "en", "ja", "ko", "fr", "zh-Hant"; any other stored code reads as "en".
    static const std::string& language();
    static void set_language(const std::string& value);
    static int reviewAsked();
    static void set_reviewAsked(int value);
    // Resets to 0 on the first read of a new calendar day, once the trusted clock has synchronised.
    static int reward_watch_count();
    static void set_reward_watch_count(int value);
    static DateTime reward_watch_date();
    static void set_reward_watch_date(DateTime value);
    static int AutoFeed();
    static void set_AutoFeed(int value);
    static bool NeverSleep();
    static void set_NeverSleep(bool value);
    static int Orientation();
    static void set_Orientation(int value);
    static int CleanupButton();
    static void set_CleanupButton(int value);
    // Read from the save file on every call.
    static const std::string& transferCode();
    static void set_transferCode(const std::string& value);
    static std::string whatsNewVersion();
    static void set_whatsNewVersion(const std::string& value);

    // 100 right after a full feeding, 0 after 48 hours; derived from feed_date.
    static int satiety_rate();
    // Moves feed_date by the change from the last satiety read.
    static void set_satiety_rate(int value);

    static int BackgroundMax() { return BACKGROUND_NUM; }
    static int BGMMax() { return BGM_NUM; }
    static int GetFishNum(int type);
    static void AddFishNum(int type, int num);
    static int GetFishMax(int type);
    static void AddFishMax(int type, int num);
    static int GetFishPrice(int id);
    static int GetCleanupButtonPrice() { return 3000; }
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
