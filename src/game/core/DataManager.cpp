#include "game/core/DataManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "game/core/TrustedClock.h"
#include "game/text/LanguageHelper.h"
#include "platform/storage/SaveStore.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <variant>

namespace game {
namespace {

constexpr std::string_view TAG = "DataManager";
constexpr int GOLD_COUNT_FRAMES = 45;
constexpr float SATIETY_HOURS = 48.0f;
// Single precision on purpose: the cap compares against 48.48f widened, 48.47999954223633 hours.
constexpr float SATIETY_CAP_HOURS = 48.48f;
constexpr float HOURS_PER_SATIETY_POINT = 0.48f;
// Longer lists are left as they are (a later version may know more fish types); this bounds them.
constexpr int MAX_LIST_LENGTH = 1024;

using Value = std::variant<int, bool, std::string, DateTime, std::vector<int>, std::vector<bool>>;

// How a key's value is kept in the save file.
enum class Type {
    Int,
    Bool,
    Text,
    DateTime,       // the store's own date-time
    BinaryDateText, // the date's 64-bit binary form in decimal text; an empty text counts as absent
    IntList,
    BoolList,
};

// When a key is read from the file.
enum class Reading {
    Once,              // at the first read of the run, then from the cache
    EveryRead,         // at every read; an absent key reads as the default
    EveryReadKeepLast, // at every read; an absent key reads as the last value read or written
};

// What a write does besides caching the value.
enum class Writing {
    Save,          // saves at once
    SaveFirstOnly, // saves only while the key does not exist yet
};

struct Range {
    int min = INT_MIN;
    int max = INT_MAX;
};

// The log line of a key's first read: `loaded` and the value when it came from the file, `otherwise` and
// the value when the default was taken, then `serverFlag` and whether the trusted clock has synchronised.
struct FirstReadLine {
    std::string_view loaded;
    std::string_view otherwise;
    std::string_view serverFlag;
};

struct KeyRow {
    std::string_view name;
    Type type;
    // The value when the key is absent or its value is unusable; dates are computed from now.
    Value (*makeDefault)();
    // The default is saved when the key is absent.
    bool defaultSaved = false;
    Reading reading = Reading::Once;
    Writing writing = Writing::Save;
    // Of the value itself for an int, of every element for a list.
    Range range{};
    // Of a list.
    Range length{0, MAX_LIST_LENGTH};
    // Of the sum of a list of int.
    int maxTotal = INT_MAX;
    FirstReadLine firstRead{};
};

enum class Key {
#define SAVE_KEY(name, ...) name,
#include "game/core/SaveKeys.inc"
#undef SAVE_KEY
};
constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::whatsNewVersion) + 1;

Value Zero() {
    return 0;
}
Value DayBeforeNow() {
    return TrustedClock::currentDate() - TimeSpan(TimeSpan::TICKS_PER_DAY);
}
Value Now() {
    return TrustedClock::currentDate();
}
Value EmptyText() {
    return std::string();
}

Value DefaultMossExistList() {
    std::vector<bool> list(DataManager::MOSS_CELL_NUM, true);
    for (const int emptyCell : {0, 3, 20, 23}) {
        list[static_cast<std::size_t>(emptyCell)] = false;
    }
    return list;
}

// Four Neon Tetras (type 0) and one shrimp (type 11), in the 20-entry form of the first version.
Value DefaultFishList() {
    std::vector<int> list(20, 0);
    list[0] = 4;
    list[11] = 1;
    return list;
}

constexpr FirstReadLine LOADED_EQUALS(std::string_view line) {
    return {line, line, {}};
}

// Every key's row, in the order of Key.
constexpr KeyRow KEYS[KEY_COUNT] = {
#define SAVE_KEY(key, T, accessors, ...) {.name = #key, __VA_ARGS__},
#include "game/core/SaveKeys.inc"
#undef SAVE_KEY
};

// The cached value of every key and whether it was loaded in this run. Before a key's first read its
// cached value is what its type starts from: EveryReadKeepLast keys return it while the key is absent.
struct Cache {
    std::array<Value, KEY_COUNT> values;
    std::array<bool, KEY_COUNT> loaded{};
    int satiety_rate = 0;

    Cache() {
        for (std::size_t i = 0; i < KEY_COUNT; ++i) {
            switch (KEYS[i].type) {
            case Type::Int:
                values[i] = 0;
                break;
            case Type::Bool:
                values[i] = false;
                break;
            case Type::Text:
                values[i] = std::string();
                break;
            case Type::DateTime:
            case Type::BinaryDateText:
                values[i] = DateTime();
                break;
            case Type::IntList:
                values[i] = std::vector<int>();
                break;
            case Type::BoolList:
                values[i] = std::vector<bool>();
                break;
            }
        }
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

const KeyRow& RowOf(Key key) {
    return KEYS[static_cast<std::size_t>(key)];
}

platform::SaveStore& Store() {
    return platform::SaveStore::Default();
}

// What the file holds under a key, turned into the key's value: nothing when the key is absent or could
// not be read, a problem text when the value is unusable.
struct Stored {
    std::optional<Value> value;
    std::string problem;
};

template <typename T>
Stored FromResult(platform::LoadResult<T> result) {
    using Status = typename platform::LoadResult<T>::Status;
    switch (result.status) {
    case Status::Found:
        if constexpr (std::is_constructible_v<Value, T>) {
            return {Value(std::move(result.value)), {}};
        }
        break; // the caller turns the other types into a value itself
    case Status::Invalid:
        return {std::nullopt, std::move(result.problem)};
    case Status::Absent:
    case Status::Failed:
        break;
    }
    return {};
}

// Bits 62 and 63 name the kind; 3 names none.
Stored DateFromBinary(std::int64_t binary) {
    if ((static_cast<std::uint64_t>(binary) >> 62) == 3) {
        return {std::nullopt, engine::Concat("the date ", binary, " has kind 3, not 0, 1 or 2")};
    }
    const std::optional<DateTime> date = DateTime::FromBinary(binary);
    if (!date) {
        return {std::nullopt, engine::Concat("the date ", binary, " lies outside the years 1 to 9999")};
    }
    return {Value(*date), {}};
}

Stored ReadStored(const KeyRow& row) {
    switch (row.type) {
    case Type::Int:
        return FromResult(Store().Find<int>(row.name));
    case Type::Bool:
        return FromResult(Store().Find<bool>(row.name));
    case Type::Text:
        return FromResult(Store().Find<std::string>(row.name));
    case Type::IntList:
        return FromResult(Store().Find<std::vector<int>>(row.name));
    case Type::BoolList:
        return FromResult(Store().Find<std::vector<bool>>(row.name));
    case Type::DateTime: {
        platform::LoadResult<platform::SavedDateTime> saved = Store().Find<platform::SavedDateTime>(row.name);
        if (saved.status != platform::LoadResult<platform::SavedDateTime>::Status::Found) {
            return FromResult(std::move(saved));
        }
        return DateFromBinary(saved.value.binary);
    }
    case Type::BinaryDateText: {
        platform::LoadResult<std::string> saved = Store().Find<std::string>(row.name);
        if (saved.status != platform::LoadResult<std::string>::Status::Found) {
            return FromResult(std::move(saved));
        }
        if (saved.value.empty()) {
            return {};
        }
        const std::string& text = saved.value;
        std::int64_t binary = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
        if (error != std::errc{} || end != text.data() + text.size()) {
            return {std::nullopt, engine::Concat("\"", text.substr(0, 40), "\" is not a date")};
        }
        return DateFromBinary(binary);
    }
    }
    return {};
}

// Why a value read from the file lies outside its key's range, or nothing when it lies inside.
std::optional<std::string> RangeProblem(const KeyRow& row, const Value& value) {
    const auto outside = [&row](long long number) {
        return number < row.range.min || number > row.range.max;
    };
    const auto rangeText = [&row] { return engine::Concat(row.range.min, " to ", row.range.max); };
    if (const int* number = std::get_if<int>(&value)) {
        if (outside(*number)) {
            return engine::Concat(*number, " lies outside ", rangeText());
        }
        return std::nullopt;
    }
    std::size_t length = 0;
    if (const auto* flags = std::get_if<std::vector<bool>>(&value)) {
        length = flags->size();
    } else if (const auto* numbers = std::get_if<std::vector<int>>(&value)) {
        length = numbers->size();
        const auto bad = std::find_if(numbers->begin(), numbers->end(), outside);
        if (bad != numbers->end()) {
            return engine::Concat("entry ", bad - numbers->begin(), " is ", *bad, ", outside ", rangeText());
        }
        const long long total = std::accumulate(numbers->begin(), numbers->end(), 0LL);
        if (total > row.maxTotal) {
            return engine::Concat("the entries add up to ", total, ", more than ", row.maxTotal);
        }
    } else {
        return std::nullopt;
    }
    if (std::cmp_less(length, row.length.min) || std::cmp_greater(length, row.length.max)) {
        return engine::Concat("the list holds ", length, " entries, not ", row.length.min, " to ",
                              row.length.max);
    }
    return std::nullopt;
}

void AppendValue(std::string& out, const Value& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::string> || std::is_same_v<T, DateTime>) {
                out += engine::Concat(v);
            } else {
                out += engine::Concat("a list of ", v.size());
            }
        },
        value);
}

void SaveValue(const KeyRow& row, const Value& value) {
    switch (row.type) {
    case Type::Int:
        Store().Save(row.name, std::get<int>(value));
        break;
    case Type::Bool:
        Store().Save(row.name, std::get<bool>(value));
        break;
    case Type::Text:
        Store().Save(row.name, std::get<std::string>(value));
        break;
    case Type::IntList:
        Store().Save(row.name, std::get<std::vector<int>>(value));
        break;
    case Type::BoolList:
        Store().Save(row.name, std::get<std::vector<bool>>(value));
        break;
    case Type::DateTime:
        Store().Save(row.name, platform::SavedDateTime{std::get<DateTime>(value).ToBinary()});
        break;
    case Type::BinaryDateText:
        Store().Save(row.name, std::to_string(std::get<DateTime>(value).ToBinary()));
        break;
    }
}

// Loads a key into the cache: the stored value when it is usable, else the default.
void Load(Key key) {
    const KeyRow& row = RowOf(key);
    Cache& cache = TheCache();
    const std::size_t index = static_cast<std::size_t>(key);
    const bool firstRead = !cache.loaded[index];
    // The flag is set first, so that a default computed from other keys cannot come back here.
    cache.loaded[index] = true;

    Stored stored = ReadStored(row);
    if (stored.value) {
        if (std::optional<std::string> problem = RangeProblem(row, *stored.value)) {
            stored.problem = std::move(*problem);
            stored.value.reset();
        }
    }
    const bool fromFile = stored.value.has_value();
    if (!stored.problem.empty() && firstRead) {
        // The file keeps the value: it may be the user's data, to be recovered by hand.
        engine::Log::Warning(TAG, engine::Concat(row.name, " in the save file is unusable (", stored.problem,
                                                 "); this run uses its default"));
    }
    Value& value = cache.values[index];
    if (fromFile) {
        value = std::move(*stored.value);
    } else if (row.reading != Reading::EveryReadKeepLast) {
        value = row.makeDefault();
        if (row.defaultSaved && stored.problem.empty()) {
            SaveValue(row, value);
        }
    }
    if (auto* fish = std::get_if<std::vector<int>>(&value)) {
        // Every fish type id indexes the list, whatever the version that wrote it.
        if (fish->size() < static_cast<std::size_t>(DataManager::FISH_TYPE_NUM)) {
            fish->resize(DataManager::FISH_TYPE_NUM, 0);
        }
    }
    if (firstRead && !row.firstRead.loaded.empty()) {
        std::string line = engine::Concat(fromFile ? row.firstRead.loaded : row.firstRead.otherwise);
        AppendValue(line, value);
        if (!fromFile && !row.firstRead.serverFlag.empty()) {
            line += engine::Concat(row.firstRead.serverFlag, TrustedClock::succeeded());
        }
        engine::Log::Info(TAG, line);
    }
}

template <typename T>
const T& Get(Key key) {
    const KeyRow& row = RowOf(key);
    if (row.reading != Reading::Once || !TheCache().loaded[static_cast<std::size_t>(key)]) {
        Load(key);
    }
    return std::get<T>(TheCache().values[static_cast<std::size_t>(key)]);
}

bool IsLoaded(Key key) {
    return TheCache().loaded[static_cast<std::size_t>(key)];
}

template <typename T>
void Set(Key key, T value) {
    const KeyRow& row = RowOf(key);
    if (row.writing == Writing::SaveFirstOnly && Store().KeyExists(row.name)) {
        return;
    }
    Value& cached = TheCache().values[static_cast<std::size_t>(key)];
    cached = std::move(value);
    SaveValue(row, cached);
}

void AddToFishList(Key key, int type, int num) {
    Get<std::vector<int>>(key);
    auto& list = std::get<std::vector<int>>(TheCache().values[static_cast<std::size_t>(key)]);
    if (!NERILO_VERIFY(type >= 0 && static_cast<std::size_t>(type) < list.size())) {
        return;
    }
    list[static_cast<std::size_t>(type)] += num;
    SaveValue(RowOf(key), list);
}

int FishListEntry(Key key, int type) {
    const std::vector<int>& list = Get<std::vector<int>>(key);
    return NERILO_VERIFY(type >= 0 && static_cast<std::size_t>(type) < list.size())
               ? list[static_cast<std::size_t>(type)]
               : 0;
}

} // namespace

// The accessors the table in SaveKeys.inc makes; the others are written out below.
#define SAVE_KEY(name, T, accessors, ...) NERILO_DEFINE_##accessors(name, T)
#define NERILO_DEFINE_GET(name, T)                                                                           \
    DataManager::Read<T> DataManager::name() {                                                               \
        return Get<T>(Key::name);                                                                            \
    }
#define NERILO_DEFINE_SET(name, T)                                                                           \
    void DataManager::set_##name(Read<T> value) {                                                            \
        Set(Key::name, T(value));                                                                            \
    }
#define NERILO_DEFINE_GetSet(name, T) NERILO_DEFINE_GET(name, T) NERILO_DEFINE_SET(name, T)
#define NERILO_DEFINE_Get(name, T) NERILO_DEFINE_GET(name, T)
#define NERILO_DEFINE_Set(name, T) NERILO_DEFINE_SET(name, T)
#define NERILO_DEFINE_Own(name, T)
#include "game/core/SaveKeys.inc"
#undef SAVE_KEY
#undef NERILO_DEFINE_GET
#undef NERILO_DEFINE_SET
#undef NERILO_DEFINE_GetSet
#undef NERILO_DEFINE_Get
#undef NERILO_DEFINE_Set
#undef NERILO_DEFINE_Own

int DataManager::UserGold() {
    if (!IsLoaded(Key::UserGold)) {
        // The counter starts where the gold stands, so it does not run at start.
        UserGoldView = Get<int>(Key::UserGold);
    }
    return Get<int>(Key::UserGold);
}

void DataManager::set_UserGold(int value) {
    Set(Key::UserGold, value);
    UserGoldViewStep = static_cast<float>(value - UserGoldView) / static_cast<float>(GOLD_COUNT_FRAMES);
}

const std::string& DataManager::language() {
    const std::string& code = Get<std::string>(Key::language);
    static const std::string english = "en";
    return LanguageHelper::SupportedLanguage(code) == code ? code : english;
}

int DataManager::reward_watch_count() {
    Get<int>(Key::reward_watch_count);
    if (TrustedClock::succeeded()) {
        const DateTime now = TrustedClock::currentDate();
        if ((now.Date() - reward_watch_date().Date()).TotalDays() >= 1.0) {
            // A failed save is logged by the store; the next read tries the reset again.
            set_reward_watch_count(0);
            set_reward_watch_date(now);
        }
    }
    return Get<int>(Key::reward_watch_count);
}

DateTime DataManager::reward_watch_date() {
    if (!IsLoaded(Key::reward_watch_date)) {
        const bool existed = Store().KeyExists("reward_watch_date");
        Get<DateTime>(Key::reward_watch_date);
        if (!existed) {
            // A new day of videos starts with the date just saved.
            set_reward_watch_count(0);
        }
    }
    return Get<DateTime>(Key::reward_watch_date);
}

int DataManager::satiety_rate() {
    const DateTime now = TrustedClock::currentDate();
    span = now - feed_date();
    const double hours = span.TotalHours();
    const float satiety = (static_cast<float>(hours) / -SATIETY_HOURS + 1.0f) * 100.0f;
    TheCache().satiety_rate = static_cast<int>(std::clamp(std::ceil(satiety), 0.0f, 100.0f));
    if (hours >= static_cast<double>(SATIETY_CAP_HOURS)) {
        // Left alone for days, the tank stays exactly 48 hours past full, so every bite counts at once.
        set_feed_date(now.AddHours(-SATIETY_HOURS));
    }
    return TheCache().satiety_rate;
}

void DataManager::set_satiety_rate(int value) {
    value = std::clamp(value, 0, 100);
    const float hours = static_cast<float>(value - TheCache().satiety_rate) * HOURS_PER_SATIETY_POINT;
    set_feed_date(feed_date().AddHours(hours));
    TheCache().satiety_rate = value;
}

int DataManager::GetFishNum(int type) {
    return FishListEntry(Key::fish_num_list, type);
}

void DataManager::AddFishNum(int type, int num) {
    AddToFishList(Key::fish_num_list, type, num);
}

int DataManager::GetFishMax(int type) {
    return FishListEntry(Key::fish_max_list, type);
}

void DataManager::AddFishMax(int type, int num) {
    AddToFishList(Key::fish_max_list, type, num);
}

int DataManager::GetFishPrice(int id) {
    if (!NERILO_VERIFY(id >= 0 && id < FISH_TYPE_NUM)) {
        return 0;
    }
    // Each owned fish makes the next one of its type 10 % dearer, rounded up to whole hundreds.
    const auto growth = static_cast<float>(std::pow(static_cast<double>(1.1f), GetFishMax(id)));
    const float hundreds = growth * static_cast<float>(price_list[static_cast<std::size_t>(id)]) / 100.0f;
    // Far past any count a save file may hold, the price stops at the most gold there can be.
    constexpr float MOST_HUNDREDS = static_cast<float>(INT_MAX / 100);
    return static_cast<int>(std::min(std::ceil(hundreds), MOST_HUNDREDS)) * 100;
}

void DataManager::ClearAllData() {
    Store().DeleteFile();
}

std::optional<std::filesystem::path> DataManager::SetAsideSaveFile() {
    Store().Open();
    return Store().SetAsideFile();
}

std::optional<std::filesystem::path> DataManager::SaveFileBesideNewer() {
    Store().Open();
    if (!Store().NewerFile()) {
        return std::nullopt;
    }
    return Store().FilePath();
}

void DataManager::Reload() {
    TheCache() = Cache();
    UserGoldView = 0.0;
    UserGoldViewStep = 0.0f;
    span = {};
}

} // namespace game
