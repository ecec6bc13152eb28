#include "game/core/DataManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/text/LanguageHelper.h"
#include "game/time/TimeServer.h"
#include "platform/storage/SaveStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {
namespace {

constexpr std::string_view TAG = "DataManager";
constexpr int GOLD_COUNT_FRAMES = 45;
constexpr float SATIETY_HOURS = 48.0f;
// Single precision on purpose: the cap compares against 48.48f widened, 48.47999954223633 hours.
constexpr float SATIETY_CAP_HOURS = 48.48f;
constexpr float HOURS_PER_SATIETY_POINT = 0.48f;

platform::SaveStore& Store() {
    return platform::SaveStore::Default();
}

std::vector<bool> DefaultMossExistList() {
    std::vector<bool> list(DataManager::MOSS_CELL_NUM, true);
    for (const int emptyCell : {0, 3, 20, 23}) {
        list[emptyCell] = false;
    }
    return list;
}

// Four Neon Tetras (type 0) and one shrimp (type 11), in the 20-entry form of the first version.
std::vector<int> DefaultFishList() {
    std::vector<int> list(20, 0);
    list[0] = 4;
    list[11] = 1;
    return list;
}

template <typename T>
const T& LoadOnce(std::string_view key, T& value, bool& loaded, const T& defaultValue) {
    if (!loaded) {
        loaded = true;
        value = Store().Load<T>(key, defaultValue);
    }
    return value;
}

template <typename T>
void SaveThrough(std::string_view key, T& cached, const T& value) {
    cached = value;
    Store().Save<T>(key, value);
}

void SaveDate(std::string_view key, DateTime value) {
    Store().Save(key, platform::SavedDateTime{value.ToBinary()});
}

// A date-time key, logged as "LOADED _key=" and the value at its first read.
DateTime LoadDateOnce(std::string_view key, DateTime& value, bool& loaded, TimeSpan sinceNow) {
    if (!loaded) {
        loaded = true;
        const std::optional<platform::SavedDateTime> saved = Store().Load<platform::SavedDateTime>(key);
        const std::optional<DateTime> date = saved ? DateTime::FromBinary(saved->binary) : std::nullopt;
        value = date.value_or(TimeServer::currentDate() - sinceNow);
        engine::Log::Info(TAG, engine::Concat("LOADED _", key, "=", value));
    }
    return value;
}

// A date kept as its binary form in decimal text; nothing when the key is absent, empty or unreadable.
std::optional<DateTime> LoadBinaryDateText(std::string_view key) {
    if (!Store().KeyExists(key)) {
        return std::nullopt;
    }
    const std::string text = Store().Load<std::string>(key, "");
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t binary = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    std::optional<DateTime> date;
    if (error == std::errc{} && end == text.data() + text.size()) {
        date = DateTime::FromBinary(binary);
    }
    if (!date) {
        // The text stays in the file untouched; this run uses the current date instead.
        engine::Log::Error(TAG, engine::Concat(key, " in the save file is not a date: \"", text, "\""));
    }
    return date;
}

void SaveBinaryDateText(std::string_view key, DateTime value) {
    Store().Save(key, std::to_string(value.ToBinary()));
}

const std::vector<int>& LoadFishListOnce(std::string_view key, std::vector<int>& value, bool& loaded) {
    if (!loaded) {
        loaded = true;
        value = Store().Load(key, DefaultFishList());
        if (value.size() < static_cast<std::size_t>(DataManager::FISH_TYPE_NUM)) {
            value.resize(DataManager::FISH_TYPE_NUM, 0);
        }
    }
    return value;
}

void AddToFishList(std::string_view key, std::vector<int>& list, int type, int num) {
    if (!NERILO_VERIFY(type >= 0 && static_cast<std::size_t>(type) < list.size())) {
        return;
    }
    list[static_cast<std::size_t>(type)] += num;
    Store().Save(key, list);
}

} // namespace

int DataManager::UserGold() {
    if (!_cache._UserGoldLoaded) {
        LoadOnce<int>("UserGold", _cache._UserGold, _cache._UserGoldLoaded, 0);
        UserGoldView = _cache._UserGold;
    }
    return _cache._UserGold;
}

void DataManager::set_UserGold(int value) {
    SaveThrough("UserGold", _cache._UserGold, value);
    UserGoldViewStep = static_cast<float>(value - UserGoldView) / static_cast<float>(GOLD_COUNT_FRAMES);
}

bool DataManager::isClockMode() {
    return LoadOnce("isClockMode", _cache._isClockMode, _cache._isClockModeLoaded, false);
}
void DataManager::set_isClockMode(bool value) {
    SaveThrough("isClockMode", _cache._isClockMode, value);
}

DateTime DataManager::feed_date() {
    return LoadDateOnce("feed_date", _cache._feed_date, _cache._feed_date_loaded,
                        TimeSpan(TimeSpan::TICKS_PER_DAY));
}
void DataManager::set_feed_date(DateTime value) {
    _cache._feed_date = value;
    SaveDate("feed_date", value);
}

DateTime DataManager::feed_bonus_date() {
    return LoadDateOnce("feed_bonus_date", _cache._feed_bonus_date, _cache._feed_bonus_date_loaded,
                        TimeSpan(TimeSpan::TICKS_PER_DAY));
}
void DataManager::set_feed_bonus_date(DateTime value) {
    _cache._feed_bonus_date = value;
    SaveDate("feed_bonus_date", value);
}

DateTime DataManager::cleanup_date() {
    return LoadDateOnce("cleanup_date", _cache._cleanup_date, _cache._cleanup_date_loaded,
                        TimeSpan(TimeSpan::TICKS_PER_DAY));
}
void DataManager::set_cleanup_date(DateTime value) {
    _cache._cleanup_date = value;
    SaveDate("cleanup_date", value);
}

DateTime DataManager::start_time() {
    if (!_cache._start_time_loaded) {
        _cache._start_time_loaded = true;
        if (const std::optional<DateTime> saved = LoadBinaryDateText("start_time")) {
            _cache._start_time = *saved;
            engine::Log::Info(TAG, engine::Concat("start_time LOADED ", _cache._start_time));
        } else {
            _cache._start_time = TimeServer::currentDate();
            engine::Log::Info(TAG, engine::Concat("start_time DUMMY ", _cache._start_time,
                                                  " server=", TimeServer::succeeded()));
        }
    }
    return _cache._start_time;
}

void DataManager::set_start_time(DateTime value) {
    if (Store().KeyExists("start_time")) {
        return;
    }
    _cache._start_time = value;
    SaveBinaryDateText("start_time", value);
}

DateTime DataManager::last_moss_time() {
    if (!_cache._last_moss_time_loaded) {
        _cache._last_moss_time_loaded = true;
        if (const std::optional<DateTime> saved = LoadBinaryDateText("last_moss_time")) {
            _cache._last_moss_time = *saved;
            engine::Log::Info(TAG, engine::Concat("LOADED last_moss_time:", _cache._last_moss_time));
        } else {
            _cache._last_moss_time = TimeServer::currentDate();
            engine::Log::Info(TAG, engine::Concat("CURRENT last_moss_time ", _cache._last_moss_time,
                                                  " isServerSynced=", TimeServer::succeeded()));
        }
    }
    return _cache._last_moss_time;
}

void DataManager::set_last_moss_time(DateTime value) {
    _cache._last_moss_time = value;
    SaveBinaryDateText("last_moss_time", value);
}

DateTime DataManager::last_bonus_time() {
    if (!_cache._last_bonus_time_loaded) {
        _cache._last_bonus_time_loaded = true;
        _cache._last_bonus_time = LoadBinaryDateText("last_bonus_time").value_or(TimeServer::currentDate());
    }
    return _cache._last_bonus_time;
}

void DataManager::set_last_bonus_time(DateTime value) {
    _cache._last_bonus_time = value;
    SaveBinaryDateText("last_bonus_time", value);
}

const std::vector<bool>& DataManager::mossExistList() {
    return LoadOnce("mossExistList", _cache._mossExistList, _cache._mossExistListLoaded,
                    DefaultMossExistList());
}
void DataManager::set_mossExistList(const std::vector<bool>& value) {
    SaveThrough("mossExistList", _cache._mossExistList, value);
}

const std::vector<int>& DataManager::fish_num_list() {
    return LoadFishListOnce("fish_num_list", _cache._fish_num_list, _cache._fish_num_list_loaded);
}
const std::vector<int>& DataManager::fish_max_list() {
    return LoadFishListOnce("fish_max_list", _cache._fish_max_list, _cache._fish_max_list_loaded);
}

int DataManager::tutorial_status() {
    return LoadOnce("tutorial_status", _cache._tutorial_status, _cache._tutorial_status_loaded, 0);
}
void DataManager::set_tutorial_status(int value) {
    SaveThrough("tutorial_status", _cache._tutorial_status, value);
}

int DataManager::BGM() {
    return LoadOnce("BGM", _cache._BGM, _cache._BGMLoaded, 1);
}
void DataManager::set_BGM(int value) {
    SaveThrough("BGM", _cache._BGM, value);
}

bool DataManager::waterSound() {
    return LoadOnce("waterSound", _cache._waterSound, _cache._waterSoundLoaded, true);
}
void DataManager::set_waterSound(bool value) {
    SaveThrough("waterSound", _cache._waterSound, value);
}

int DataManager::bg_type() {
    return LoadOnce("bg_type", _cache._bg_type, _cache._bg_type_loaded, 0);
}
void DataManager::set_bg_type(int value) {
    SaveThrough("bg_type", _cache._bg_type, value);
}

int DataManager::date_format() {
    return LoadOnce("date_format", _cache._date_format, _cache._date_format_loaded, 0);
}
void DataManager::set_date_format(int value) {
    SaveThrough("date_format", _cache._date_format, value);
}

int DataManager::time_format() {
    return LoadOnce("time_format", _cache._time_format, _cache._time_format_loaded, 0);
}
void DataManager::set_time_format(int value) {
    SaveThrough("time_format", _cache._time_format, value);
}

const std::string& DataManager::language() {
    if (!_cache._language_loaded) {
        _cache._language_loaded = true;
        _cache._language = Store().KeyExists("language") ? Store().Load<std::string>("language", "")
                                                         : LanguageHelper::GetLanguageCode();
    }
    static const std::string english = "en";
    return LanguageHelper::SupportedLanguage(_cache._language) == _cache._language ? _cache._language
                                                                                   : english;
}
void DataManager::set_language(const std::string& value) {
    SaveThrough("language", _cache._language, value);
}

int DataManager::reviewAsked() {
    return LoadOnce("reviewAsked", _cache._reviewAsked, _cache._reviewAskedLoaded, 0);
}
void DataManager::set_reviewAsked(int value) {
    SaveThrough("reviewAsked", _cache._reviewAsked, value);
}

int DataManager::reward_watch_count() {
    LoadOnce("reward_watch_count", _cache._reward_watch_count, _cache._reward_watch_count_loaded, 0);
    if (TimeServer::succeeded()) {
        const DateTime now = TimeServer::currentDate();
        if ((now.Date() - reward_watch_date().Date()).TotalDays() >= 1.0) {
            // A failed save is logged by the store; the next read tries the reset again.
            set_reward_watch_count(0);
            set_reward_watch_date(now);
        }
    }
    return _cache._reward_watch_count;
}
void DataManager::set_reward_watch_count(int value) {
    SaveThrough("reward_watch_count", _cache._reward_watch_count, value);
}

DateTime DataManager::reward_watch_date() {
    if (!_cache._reward_watch_date_loaded) {
        _cache._reward_watch_date_loaded = true;
        const std::optional<platform::SavedDateTime> saved =
            Store().Load<platform::SavedDateTime>("reward_watch_date");
        const std::optional<DateTime> date = saved ? DateTime::FromBinary(saved->binary) : std::nullopt;
        if (date) {
            _cache._reward_watch_date = *date;
        } else {
            set_reward_watch_date(TimeServer::currentDate());
            set_reward_watch_count(0);
        }
    }
    return _cache._reward_watch_date;
}
void DataManager::set_reward_watch_date(DateTime value) {
    _cache._reward_watch_date = value;
    SaveDate("reward_watch_date", value);
}

int DataManager::AutoFeed() {
    return LoadOnce("AutoFeed", _cache._AutoFeed, _cache._AutoFeedLoaded, 2);
}
void DataManager::set_AutoFeed(int value) {
    SaveThrough("AutoFeed", _cache._AutoFeed, value);
}

bool DataManager::NeverSleep() {
    return LoadOnce("NeverSleep", _cache._NeverSleep, _cache._NeverSleepLoaded, true);
}
void DataManager::set_NeverSleep(bool value) {
    SaveThrough("NeverSleep", _cache._NeverSleep, value);
}

int DataManager::Orientation() {
    return LoadOnce("Orientation", _cache._Orientation, _cache._OrientationLoaded, 0);
}
void DataManager::set_Orientation(int value) {
    SaveThrough("Orientation", _cache._Orientation, value);
}

int DataManager::CleanupButton() {
    return LoadOnce("CleanupButton", _cache._CleanupButton, _cache._CleanupButtonLoaded, 0);
}
void DataManager::set_CleanupButton(int value) {
    SaveThrough("CleanupButton", _cache._CleanupButton, value);
}

const std::string& DataManager::transferCode() {
    if (Store().KeyExists("transferCode")) {
        _cache._transferCode = Store().Load<std::string>("transferCode", _cache._transferCode);
    }
    return _cache._transferCode;
}
void DataManager::set_transferCode(const std::string& value) {
    SaveThrough("transferCode", _cache._transferCode, value);
}

std::string DataManager::whatsNewVersion() {
    return Store().Load<std::string>("whatsNewVersion", "");
}
void DataManager::set_whatsNewVersion(const std::string& value) {
    Store().Save("whatsNewVersion", value);
}

int DataManager::satiety_rate() {
    const DateTime now = TimeServer::currentDate();
    span = now - feed_date();
    const double hours = span.TotalHours();
    const float satiety = (static_cast<float>(hours) / -SATIETY_HOURS + 1.0f) * 100.0f;
    _cache._satiety_rate = static_cast<int>(std::clamp(std::ceil(satiety), 0.0f, 100.0f));
    if (hours >= static_cast<double>(SATIETY_CAP_HOURS)) {
        // Left alone for days, the tank stays exactly 48 hours past full, so every bite counts at once.
        set_feed_date(now.AddHours(-SATIETY_HOURS));
    }
    return _cache._satiety_rate;
}

void DataManager::set_satiety_rate(int value) {
    value = std::clamp(value, 0, 100);
    const float hours = static_cast<float>(value - _cache._satiety_rate) * HOURS_PER_SATIETY_POINT;
    set_feed_date(feed_date().AddHours(hours));
    _cache._satiety_rate = value;
}

int DataManager::GetFishNum(int type) {
    const std::vector<int>& list = fish_num_list();
    return NERILO_VERIFY(type >= 0 && static_cast<std::size_t>(type) < list.size())
               ? list[static_cast<std::size_t>(type)]
               : 0;
}

void DataManager::AddFishNum(int type, int num) {
    fish_num_list();
    AddToFishList("fish_num_list", _cache._fish_num_list, type, num);
}

int DataManager::GetFishMax(int type) {
    const std::vector<int>& list = fish_max_list();
    return NERILO_VERIFY(type >= 0 && static_cast<std::size_t>(type) < list.size())
               ? list[static_cast<std::size_t>(type)]
               : 0;
}

void DataManager::AddFishMax(int type, int num) {
    fish_max_list();
    AddToFishList("fish_max_list", _cache._fish_max_list, type, num);
}

int DataManager::GetFishPrice(int id) {
    if (!NERILO_VERIFY(id >= 0 && id < FISH_TYPE_NUM)) {
        return 0;
    }
    // Each owned fish makes the next one of its type 10 % dearer, rounded up to whole hundreds.
    const auto growth = static_cast<float>(std::pow(static_cast<double>(1.1f), GetFishMax(id)));
    const float hundreds = growth * static_cast<float>(price_list[static_cast<std::size_t>(id)]) / 100.0f;
    return static_cast<int>(std::ceil(hundreds)) * 100;
}

void DataManager::ClearAllData() {
    Store().DeleteFile();
}

} // namespace game
