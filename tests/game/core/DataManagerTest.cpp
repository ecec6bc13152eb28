/*
 * Checks the game's stored state as DataManager serves it: defaults, ranges, caching, saving, and
 * the values derived from it such as satiety and fish prices. A test writes through DataManager or
 * straight into the SaveStore, calls Reload to act as a new run of the app, and reads back.
 * DataManager, the default store and the clocks are process-wide, so the fixture gives each test
 * an empty folder, a fixed device clock and a fresh cache. Values are cached on first read, which
 * is why a test that changes the file behind DataManager's back either does so before that read or
 * reloads.
 */
#include "game/core/DataManager.h"

#include "engine/core/Device.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "game/core/TrustedClock.h"
#include "platform/storage/SaveStore.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace game {

// Sets the flag that says whether the trusted clock has synchronised, so tests can reach both
// states without a time server.
class TimeServerTestAccess {
public:
    static void SetSucceeded(bool succeeded) { TrustedClock::_succeeded = succeeded; }
};

namespace {

using namespace std::chrono_literals;
using platform::SaveStore;

// The device clock stands at Saturday 2024-03-16 21:00 local time, nine hours east of UTC.
const DateTime NOW(2024, 3, 16, 21, 0, 0, DateTimeKind::Local);

class DataManagerTest : public ::testing::Test {
protected:
    // The log hook is added last, so the lines that opening the store and reloading may write are
    // not collected. The tests that compare whole lists of lines rely on this.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        SaveStore::OpenDefault(_folder);
        // Noon UTC with an offset of nine hours gives the 21:00 local time of NOW. The clock is
        // manual, so the expected dates are exact.
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + 12h, 9h));
        TimeServerTestAccess::SetSucceeded(false);
        // Drops what an earlier test left in the cache, now that the store and the clock are in
        // place.
        DataManager::Reload();
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back({message.type, std::string(message.tag), std::string(message.text)});
        });
    }
    void TearDown() override {
        // The hook captures the fixture, so it is removed before anything else here can log.
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        SaveStore::Default().DeleteFile();
        engine::DeviceClock::Set(nullptr);
        TimeServerTestAccess::SetSucceeded(false);
        std::error_code error;
        // The overload with an error code does not throw for a folder that cannot be removed.
        std::filesystem::remove_all(_folder, error);
    }

    static SaveStore& Store() { return SaveStore::Default(); }
    // Keeps the text of DataManager's own information lines in the order they were logged; lines
    // of other tags, such as the store's, are left out.
    [[nodiscard]] std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const Line& line : _lines) {
            if (line.type == engine::LogType::Info && line.tag == "DataManager") {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    [[nodiscard]] std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const Line& line : _lines) {
            if (line.type == engine::LogType::Warning && line.tag == "DataManager") {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    // Stores `sqlValue` under `key` with the store's type code `type`, as a hand-edited file might.
    void StoreRaw(const std::string& key, int type, const std::string& sqlValue) {
        // Saving any value first makes the store create the file and its table, which the
        // statements below then change. `sqlValue` goes into the SQL as it stands, so it must be a
        // complete literal such as NULL, '5' or x'0101'.
        ASSERT_TRUE(Store().Save("created", true));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Store().FilePath().c_str(), &db), SQLITE_OK);
        // The file's own table refuses NULL; a copy of it without that rule stands in for an edited one.
        const std::string sql = "PRAGMA writable_schema = ON;"
                                "UPDATE sqlite_master SET sql = 'CREATE TABLE entries (key TEXT PRIMARY KEY "
                                "NOT NULL, type INTEGER "
                                "NOT NULL, value)' WHERE name = 'entries';"
                                "PRAGMA writable_schema = OFF;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The first connection still holds the table definition it read when it opened. A new one
        // reads the edited definition and accepts NULL.
        ASSERT_EQ(sqlite3_open(Store().FilePath().c_str(), &db), SQLITE_OK);
        const std::string insert = "INSERT OR REPLACE INTO entries VALUES ('" + key + "', " +
                                   std::to_string(type) + ", " + sqlValue + ")";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Gives the type code and the value as a quoted literal. A stored NULL reads "1 NULL" for type
    // 1, while a missing row reads "(none)", so the two cannot be confused.
    [[nodiscard]] std::string RawValue(const std::string& key) const {
        sqlite3* db = nullptr;
        sqlite3_open(Store().FilePath().c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string text = "(none)";
        const std::string query = "SELECT type, quote(value) FROM entries WHERE key = '" + key + "'";
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            text = std::to_string(sqlite3_column_int(stmt, 0)) + " " +
                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return text;
    }
    [[nodiscard]] int ExceptionsNamingTheSaveFile() const {
        int count = 0;
        for (const Line& line : _lines) {
            // The condition is a bool, so it adds one for a matching line and nothing otherwise.
            count += line.type == engine::LogType::Exception &&
                     line.text.find(Store().FilePath().string()) != std::string::npos;
        }
        return count;
    }

    // Owned copies of a message's text and tag, so a line stays readable after the hook has
    // returned.
    struct Line {
        engine::LogType type;
        std::string tag;
        std::string text;
    };
    std::filesystem::path _folder;
    std::vector<Line> _lines;
    engine::Log::HookId _hook = 0;
};

TEST_F(DataManagerTest, AFreshInstallReadsTheDefaultsAndWritesNone) {
    EXPECT_EQ(DataManager::UserGold(), 0);
    // The default feeding time is 24 hours ago, half of the 48 hours satiety takes to run out,
    // which gives 50.
    EXPECT_EQ(DataManager::satiety_rate(), 50);
    EXPECT_EQ(DataManager::feed_date(), NOW.AddHours(-24));
    EXPECT_EQ(DataManager::feed_bonus_date(), NOW.AddDays(-1));
    EXPECT_EQ(DataManager::cleanup_date(), NOW.AddDays(-1));
    EXPECT_FALSE(DataManager::isClockMode());
    // A new tank holds four fish of type 0 and one of type 11, both shown and owned.
    std::vector<int> fish(DataManager::FISH_TYPE_NUM, 0);
    fish[0] = 4;
    fish[11] = 1;
    EXPECT_EQ(DataManager::fish_num_list(), fish);
    EXPECT_EQ(DataManager::fish_max_list(), fish);
    // The 24 entries start out true except for 0, 3, 20 and 23.
    std::vector<bool> moss(24, true);
    moss[0] = moss[3] = moss[20] = moss[23] = false;
    EXPECT_EQ(DataManager::mossExistList(), moss);
    EXPECT_EQ(DataManager::tutorial_status(), 0);
    EXPECT_EQ(DataManager::BGM(), 1);
    EXPECT_TRUE(DataManager::waterSound());
    EXPECT_EQ(DataManager::bg_type(), 0);
    EXPECT_EQ(DataManager::date_format(), 0);
    EXPECT_EQ(DataManager::time_format(), 0);
    EXPECT_EQ(DataManager::language(), "en");
    EXPECT_EQ(DataManager::reviewAsked(), 0);
    EXPECT_EQ(DataManager::AutoFeed(), 2);
    EXPECT_TRUE(DataManager::NeverSleep());
    EXPECT_EQ(DataManager::Orientation(), 0);
    EXPECT_EQ(DataManager::CleanupButton(), 0);
    EXPECT_EQ(DataManager::transferCode(), "");
    EXPECT_EQ(DataManager::whatsNewVersion(), "");
    EXPECT_EQ(DataManager::start_time(), NOW);
    EXPECT_EQ(DataManager::last_moss_time(), NOW);
    EXPECT_EQ(DataManager::last_bonus_time(), NOW);
    EXPECT_EQ(DataManager::BackgroundMax(), 10);
    EXPECT_EQ(DataManager::BGMMax(), 7);

    // The reward count and date are not in this list, because the first read of a missing reward
    // date does save something; TheFirstReadOfRewardWatchDateSavesNow covers that.
    for (const char* key : {"UserGold",
                            "isClockMode",
                            "feed_date",
                            "feed_bonus_date",
                            "cleanup_date",
                            "start_time",
                            "last_moss_time",
                            "last_bonus_time",
                            "mossExistList",
                            "fish_num_list",
                            "fish_max_list",
                            "tutorial_status",
                            "BGM",
                            "waterSound",
                            "bg_type",
                            "date_format",
                            "time_format",
                            "language",
                            "reviewAsked",
                            "AutoFeed",
                            "NeverSleep",
                            "Orientation",
                            "CleanupButton",
                            "transferCode",
                            "whatsNewVersion"}) {
        EXPECT_FALSE(Store().KeyExists(key)) << key << " is not written back";
    }
}

// A save file written before the key table existed reads exactly as it was written, and reading it writes
// nothing.
TEST_F(DataManagerTest, TheFirstVersionsSaveFileReadsTheSame) {
    // copy_file refuses to overwrite an existing file by default, so the target is deleted first.
    Store().DeleteFile();
    std::filesystem::copy_file(std::filesystem::path(NERILO_CORE_FIXTURES) / "first_version_save.db",
                               Store().FilePath());
    // A lambda, since the same bytes are read again at the end to show that none of the reads
    // wrote to the file.
    const auto bytes = [this] {
        std::ifstream in(Store().FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();

    // This read also fills UserGoldView. SetUp reloaded before the file was copied in, so the view
    // can have come from nowhere else.
    EXPECT_EQ(DataManager::UserGold(), 12345);
    EXPECT_EQ(DataManager::UserGoldView, 12345.0);
    EXPECT_TRUE(DataManager::isClockMode());
    EXPECT_EQ(DataManager::feed_date(), DateTime(2024, 3, 16, 8, 30, 0, DateTimeKind::Local));
    EXPECT_EQ(DataManager::feed_date().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DataManager::feed_bonus_date(), DateTime(2024, 3, 15, 7, 0, 0, DateTimeKind::Local));
    // The file holds a UTC date among local ones, so both kinds are seen to survive the read.
    EXPECT_EQ(DataManager::cleanup_date(), DateTime(2024, 3, 14, 6, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DataManager::cleanup_date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DataManager::start_time(), DateTime(2024, 1, 2, 3, 4, 5, DateTimeKind::Local));
    EXPECT_EQ(DataManager::last_moss_time(), DateTime(2024, 3, 16, 1, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DataManager::last_bonus_time(), DateTime(2024, 3, 16, 0, 0, 1, DateTimeKind::Local));
    std::vector<bool> moss(24, false);
    moss[5] = moss[6] = moss[17] = true;
    EXPECT_EQ(DataManager::mossExistList(), moss);
    std::vector<int> shown(35, 0);
    shown[0] = 4;
    shown[2] = 3;
    shown[11] = 1;
    EXPECT_EQ(DataManager::fish_num_list(), shown);
    std::vector<int> owned(35, 0);
    owned[0] = 4;
    owned[2] = 5;
    owned[11] = 1;
    owned[34] = 1;
    EXPECT_EQ(DataManager::fish_max_list(), owned);
    EXPECT_EQ(DataManager::tutorial_status(), 3);
    EXPECT_EQ(DataManager::BGM(), 5);
    EXPECT_FALSE(DataManager::waterSound());
    EXPECT_EQ(DataManager::bg_type(), 7);
    EXPECT_EQ(DataManager::date_format(), -1);
    EXPECT_EQ(DataManager::time_format(), 2);
    EXPECT_EQ(DataManager::language(), "zh-Hant");
    EXPECT_EQ(DataManager::reviewAsked(), 2);
    EXPECT_EQ(DataManager::reward_watch_count(), 4);
    EXPECT_EQ(DataManager::reward_watch_date(), DateTime(2024, 3, 16, 20, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DataManager::AutoFeed(), 1);
    EXPECT_FALSE(DataManager::NeverSleep());
    EXPECT_EQ(DataManager::Orientation(), 2);
    EXPECT_EQ(DataManager::CleanupButton(), 2);
    EXPECT_EQ(DataManager::transferCode(), "K7Q2M9XA");
    EXPECT_EQ(DataManager::whatsNewVersion(), "1.4.0");
    // The feeding at 08:30 is 12.5 hours before 21:00. At 0.48 hours a point that costs 26.04
    // points, and the remaining 73.96 reads as 74.
    EXPECT_EQ(DataManager::satiety_rate(), 74) << "fed 12.5 hours ago";
    // The exponent is the number owned, five of type 2 in this file, and the price goes up to the
    // next full hundred.
    EXPECT_EQ(DataManager::GetFishPrice(2), 1500) << "900 x 1.1^5 = 1449.5";
    EXPECT_TRUE(Warnings().empty());
    // Lines are logged in the order of the first reads: feed_date is 0, feed_bonus_date 1,
    // cleanup_date 2 and start_time 3. The repeated reads for Kind() add none, or these indexes
    // would shift.
    EXPECT_EQ(InfoLines()[2], "LOADED _cleanup_date=2024-03-14 06:00:00.000");
    EXPECT_EQ(InfoLines()[3], "start_time LOADED 2024-01-02 03:04:05.000");
    EXPECT_EQ(bytes(), before) << "reading the game state writes nothing";
}

// Each stored value below is unusable: outside its key's range, of another type, NULL, or cut short. Each
// reads as the key's default with one warning naming the key, and the file keeps what it held.
TEST_F(DataManagerTest, UnusableStoredValuesReadAsTheDefaultAndStayInTheFile) {
    // `readsTheDefault` both performs the read and compares the result, so calling it is what
    // triggers the warning.
    struct Case {
        const char* key;
        int type;
        const char* sqlValue;
        std::function<bool()> readsTheDefault;
    };
    // The default fish list, shared by the cases below that store an unusable list.
    const auto fourNeonsAndAShrimp = [](const std::vector<int>& list) {
        std::vector<int> expected(35, 0);
        expected[0] = 4;
        expected[11] = 1;
        return list == expected;
    };
    // Some values would look right even if they were accepted. Cut to 32 bits, 4294967296 is 0,
    // the default gold, and a waterSound of 2 would count as true, also the default. For these it
    // is the warning count that shows the value was refused. Fish lists are blobs of four bytes
    // per count, so the three-byte one is cut short.
    const Case cases[] = {
        {"BGM", 1, "99", [] { return DataManager::BGM() == 1; }},
        {"BGM", 1, "8", [] { return DataManager::BGM() == 1; }},
        {"BGM", 1, "-1", [] { return DataManager::BGM() == 1; }},
        {"BGM", 3, "'5'", [] { return DataManager::BGM() == 1; }},
        {"BGM", 1, "NULL", [] { return DataManager::BGM() == 1; }},
        {"bg_type", 1, "10", [] { return DataManager::bg_type() == 0; }},
        {"UserGold", 1, "-5", [] { return DataManager::UserGold() == 0; }},
        {"UserGold", 1, "4294967296", [] { return DataManager::UserGold() == 0; }},
        {"tutorial_status", 1, "4", [] { return DataManager::tutorial_status() == 0; }},
        {"date_format", 1, "6", [] { return DataManager::date_format() == 0; }},
        {"time_format", 1, "-2", [] { return DataManager::time_format() == 0; }},
        {"AutoFeed", 1, "0", [] { return DataManager::AutoFeed() == 2; }},
        {"Orientation", 1, "3", [] { return DataManager::Orientation() == 0; }},
        {"CleanupButton", 1, "7", [] { return DataManager::CleanupButton() == 0; }},
        {"reviewAsked", 1, "3", [] { return DataManager::reviewAsked() == 0; }},
        {"waterSound", 2, "2", [] { return DataManager::waterSound(); }},
        {"NeverSleep", 2, "NULL", [] { return DataManager::NeverSleep(); }},
        // 100,000 fish of one type, and a billion: the default tank, not an allocation without bound.
        {"fish_num_list", 5, "x'A0860100'",
         [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        {"fish_num_list", 5, "x'00CA9A3B'",
         [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        {"fish_num_list", 5, "x'FFFFFFFF'",
         [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        // Six types of 100 each: each within its cap, more than the tank shows in all.
        {"fish_num_list", 5, "x'640000006400000064000000640000006400000064000000'",
         [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        {"fish_num_list", 5, "NULL", [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        {"fish_num_list", 5, "x'010203'", [&] { return fourNeonsAndAShrimp(DataManager::fish_num_list()); }},
        {"fish_max_list", 5, "x'65000000'",
         [&] { return fourNeonsAndAShrimp(DataManager::fish_max_list()); }},
        {"mossExistList", 6, "x'0101'", [] { return DataManager::mossExistList().size() == 24; }},
        // Kind bits 3: no kind at all, though the ticks name a date in the year 7307.
        {"feed_date", 4, "-1", [] { return DataManager::feed_date() == NOW.AddDays(-1); }},
        {"feed_date", 4, "'yesterday'", [] { return DataManager::feed_date() == NOW.AddDays(-1); }},
        {"reward_watch_date", 4, "NULL", [] { return DataManager::reward_watch_date() == NOW; }},
        {"start_time", 3, "'-1'", [] { return DataManager::start_time() == NOW; }},
        {"last_moss_time", 3, "'12abc'", [] { return DataManager::last_moss_time() == NOW; }},
        {"language", 3, "NULL", [] { return DataManager::language() == "en"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.sqlValue);
        // Each case starts from a new file, so a value stored for the case before cannot add a
        // warning of its own.
        Store().DeleteFile();
        StoreRaw(c.key, c.type, c.sqlValue);
        const std::string stored = RawValue(c.key);
        DataManager::Reload();
        // Clears what preparing the file may have logged, leaving the lines of the reads below.
        _lines.clear();
        EXPECT_TRUE(c.readsTheDefault());
        // The second read must not warn again; the count of one below covers both reads.
        EXPECT_TRUE(c.readsTheDefault()) << "and again from the cache";
        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 matches at the start alone, so the warning has to begin with the
        // key.
        EXPECT_EQ(warnings[0].rfind(c.key, 0), 0u) << warnings[0];
        // Even the reward date, which is saved when it is missing, is left alone when the stored
        // value is unusable.
        EXPECT_EQ(RawValue(c.key), stored) << "the file keeps the value";
        EXPECT_EQ(ExceptionsNamingTheSaveFile(), 0);
    }
}

TEST_F(DataManagerTest, TheEdgesOfEachRangeAreKept) {
    Store().Save("BGM", 7);
    Store().Save("bg_type", 9);
    Store().Save("date_format", -1);
    Store().Save("UserGold", INT_MAX);
    std::vector<int> full(35, 0);
    full[0] = DataManager::MAX_FISH_PER_TYPE;
    // Fills type after type up to the cap for one type until the total is exactly MAX_FISH_SHOWN.
    // The list then touches both limits, and one more fish would break one of them.
    for (int type = 1, left = DataManager::MAX_FISH_SHOWN - DataManager::MAX_FISH_PER_TYPE; left > 0;
         ++type) {
        full[static_cast<std::size_t>(type)] = std::min(left, DataManager::MAX_FISH_PER_TYPE);
        left -= full[static_cast<std::size_t>(type)];
    }
    Store().Save("fish_num_list", full);
    // Thirty entries are more than the usual 24. A list that is too short falls back to the
    // default, as the two-entry case above shows, but a longer one is kept.
    Store().Save("mossExistList", std::vector<bool>(30, true));
    EXPECT_EQ(DataManager::BGM(), 7);
    EXPECT_EQ(DataManager::bg_type(), 9);
    EXPECT_EQ(DataManager::date_format(), -1);
    EXPECT_EQ(DataManager::UserGold(), INT_MAX);
    EXPECT_EQ(DataManager::fish_num_list(), full);
    EXPECT_EQ(DataManager::mossExistList().size(), 30u) << "a longer list is used as it is";
    EXPECT_TRUE(Warnings().empty());
    // Type 29 starts with none owned, so this makes the exponent 100, the largest that the cap for
    // one type allows.
    DataManager::AddFishMax(29, DataManager::MAX_FISH_PER_TYPE);
    // 9800 x 1.1^100 in single precision, far below INT_MAX.
    EXPECT_EQ(DataManager::GetFishPrice(29), 135'050'300);
}

// A restore replaces the save file while the app runs; Reload makes every key come from the new file.
TEST_F(DataManagerTest, ReloadReadsEveryKeyAgain) {
    // These values are set and then read, so they are in the cache before the file changes
    // underneath.
    DataManager::set_UserGold(100);
    DataManager::set_BGM(3);
    EXPECT_EQ(DataManager::UserGold(), 100);
    EXPECT_EQ(DataManager::BGM(), 3);
    EXPECT_EQ(DataManager::mossExistList().size(), 24u);
    {
        // A second store on the same file changes it without DataManager knowing, as a restore
        // would. The block closes it before the reads that follow.
        platform::SaveStore other(Store().FilePath());
        ASSERT_TRUE(other.Save("UserGold", 900));
        ASSERT_TRUE(other.Save("mossExistList", std::vector<bool>(24, false)));
        ASSERT_TRUE(other.Save("transferCode", std::string("NEWCODE1")));
    }
    EXPECT_EQ(DataManager::UserGold(), 100) << "cached until the reload";
    DataManager::Reload();
    EXPECT_EQ(DataManager::UserGold(), 900);
    EXPECT_EQ(DataManager::UserGoldView, 900.0);
    // The second store did not touch this key, so the reload brings back the value saved earlier.
    EXPECT_EQ(DataManager::BGM(), 3);
    EXPECT_EQ(DataManager::mossExistList(), std::vector<bool>(24, false));
    EXPECT_EQ(DataManager::transferCode(), "NEWCODE1");
}

// The defaults lie one day back, on 15 March, so comparing dates alone already puts them before
// the trusted clock's 16 March.
TEST_F(DataManagerTest, BothDailyBonusesAreDueOnTheFirstDay) {
    TimeServerTestAccess::SetSucceeded(true);
    const DateTime today = TrustedClock::currentDate().Date();
    EXPECT_LT(DataManager::feed_bonus_date().Date(), today);
    EXPECT_LT(DataManager::cleanup_date().Date(), today);
}

TEST_F(DataManagerTest, FirstReadsLogTheirLinesOnce) {
    DataManager::feed_date();
    DataManager::feed_bonus_date();
    DataManager::cleanup_date();
    DataManager::start_time();
    DataManager::last_moss_time();
    DataManager::feed_date();
    DataManager::start_time();
    // Seven reads leave five lines, because feed_date and start_time are each read twice. The
    // first three say LOADED even for a default, while start_time says DUMMY and last_moss_time
    // says CURRENT when nothing is stored.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "LOADED _feed_date=2024-03-15 21:00:00.000",
                               "LOADED _feed_bonus_date=2024-03-15 21:00:00.000",
                               "LOADED _cleanup_date=2024-03-15 21:00:00.000",
                               "start_time DUMMY 2024-03-16 21:00:00.000 server=False",
                               "CURRENT last_moss_time 2024-03-16 21:00:00.000 isServerSynced=False",
                           }));

    // With stored values the last two keys log different lines, so they are written and read again
    // after a reload.
    DataManager::set_start_time(NOW.AddDays(-3));
    DataManager::set_last_moss_time(NOW.AddHours(-5));
    DataManager::Reload();
    // Removes the lines from before, so the list below holds the second round of reads alone.
    _lines.clear();
    DataManager::start_time();
    DataManager::last_moss_time();
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "start_time LOADED 2024-03-13 21:00:00.000",
                               "LOADED last_moss_time:2024-03-16 16:00:00.000",
                           }));
}

TEST_F(DataManagerTest, WritesSaveAtOnceAndTheNextRunReadsThem) {
    // Most values here differ from the defaults of a new install, so a write that got lost would
    // show as the default after the reload.
    DataManager::set_UserGold(1234);
    DataManager::set_isClockMode(true);
    DataManager::set_tutorial_status(3);
    DataManager::set_BGM(0);
    DataManager::set_waterSound(false);
    DataManager::set_bg_type(9);
    DataManager::set_date_format(-1);
    DataManager::set_time_format(3);
    DataManager::set_language("ko");
    DataManager::set_reviewAsked(2);
    DataManager::set_AutoFeed(1);
    DataManager::set_NeverSleep(false);
    DataManager::set_Orientation(2);
    DataManager::set_CleanupButton(2);
    DataManager::set_mossExistList(std::vector<bool>(24, false));
    DataManager::set_feed_bonus_date(NOW.AddDays(-2));
    DataManager::set_cleanup_date(NOW.AddDays(-4));
    DataManager::set_last_bonus_time(NOW.AddDays(-6));
    // Adding to one type starts from the default list, so the four fish of type 0 must still be
    // there when the list is read back.
    DataManager::AddFishNum(5, 2);
    DataManager::AddFishMax(5, 3);

    // From here on the values have to come from the file, since the cache is gone.
    DataManager::Reload();
    EXPECT_EQ(DataManager::UserGold(), 1234);
    // The shown amount starts at the stored one. Starting at zero would make the gold counter run
    // up each time the app opens.
    EXPECT_EQ(DataManager::UserGoldView, 1234.0) << "the counter does not run at start";
    EXPECT_TRUE(DataManager::isClockMode());
    EXPECT_EQ(DataManager::tutorial_status(), 3);
    EXPECT_EQ(DataManager::BGM(), 0);
    EXPECT_FALSE(DataManager::waterSound());
    EXPECT_EQ(DataManager::bg_type(), 9);
    EXPECT_EQ(DataManager::date_format(), -1);
    EXPECT_EQ(DataManager::time_format(), 3);
    EXPECT_EQ(DataManager::language(), "ko");
    EXPECT_EQ(DataManager::reviewAsked(), 2);
    EXPECT_EQ(DataManager::AutoFeed(), 1);
    EXPECT_FALSE(DataManager::NeverSleep());
    EXPECT_EQ(DataManager::Orientation(), 2);
    EXPECT_EQ(DataManager::CleanupButton(), 2);
    EXPECT_EQ(DataManager::mossExistList(), std::vector<bool>(24, false));
    EXPECT_EQ(DataManager::feed_bonus_date(), NOW.AddDays(-2));
    EXPECT_EQ(DataManager::cleanup_date(), NOW.AddDays(-4));
    EXPECT_EQ(DataManager::last_bonus_time(), NOW.AddDays(-6));
    EXPECT_EQ(DataManager::GetFishNum(5), 2);
    EXPECT_EQ(DataManager::GetFishMax(5), 3);
    EXPECT_EQ(DataManager::GetFishNum(0), 4) << "the other counts keep their defaults";
}

// The setter is called with nothing cached yet. The first read then has to give the written 4 and
// not the default 1, and the second read must agree with it.
TEST_F(DataManagerTest, AWriteBeforeTheFirstReadIsWhatThatReadLoads) {
    DataManager::set_BGM(4);
    EXPECT_EQ(DataManager::BGM(), 4);
    EXPECT_EQ(DataManager::BGM(), 4);
}

TEST_F(DataManagerTest, GoldChangesAreCountedOver45Frames) {
    // The read loads the gold, so the shown amount starts at 0 before the change.
    EXPECT_EQ(DataManager::UserGold(), 0);
    DataManager::set_UserGold(450);
    // A rise from 0 to 450 spread over 45 frames is 10 a frame, which a float holds exactly.
    EXPECT_EQ(DataManager::UserGoldViewStep, 10.0f);
    // Puts the shown amount where the finished count would leave it, so the next step is 300 - 450
    // = -150 over 45 frames, about -3.33.
    DataManager::UserGoldView = 450.0;
    DataManager::set_UserGold(300);
    EXPECT_FLOAT_EQ(DataManager::UserGoldViewStep, -150.0f / 45.0f);
}

TEST_F(DataManagerTest, DatesKeepTheirKindThroughTheSaveFile) {
    // The two dates show the same clock time and differ in kind, so a kind lost in the file would
    // show up below.
    const DateTime local(2024, 3, 10, 7, 30, 0, DateTimeKind::Local);
    const DateTime utc(2024, 3, 10, 7, 30, 0, DateTimeKind::Utc);
    DataManager::set_feed_date(local);
    DataManager::set_reward_watch_date(utc);
    DataManager::set_last_moss_time(local);
    DataManager::set_last_bonus_time(utc);
    // feed_date is stored as a date entry, but last_moss_time as the same 64-bit number written
    // out in decimal text. Both forms have to stay readable.
    EXPECT_EQ(Store().Load<platform::SavedDateTime>("feed_date")->binary, local.ToBinary());
    EXPECT_EQ(Store().Load<std::string>("last_moss_time"), std::to_string(local.ToBinary()));
    // With the top bit set the signed number is negative, hence the minus sign in the text.
    EXPECT_EQ(Store().Load<std::string>("last_moss_time")->front(), '-')
        << "a local date has its top bit set";

    // Without the reload the loop would compare cached values and say nothing about the file.
    DataManager::Reload();
    for (const auto& [read, expected] : {std::pair{DataManager::feed_date(), local},
                                         {DataManager::reward_watch_date(), utc},
                                         {DataManager::last_moss_time(), local},
                                         {DataManager::last_bonus_time(), utc}}) {
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.Kind(), expected.Kind());
    }
}

TEST_F(DataManagerTest, ABinaryDateTextThatIsNotADateReadsAsNowAndStaysInTheFile) {
    ASSERT_TRUE(Store().Save("start_time", std::string("yesterday")));
    ASSERT_TRUE(Store().Save("last_bonus_time", std::string()));
    // The text does not parse as a number, so the read gives the device's current time and does
    // not write it back.
    EXPECT_EQ(DataManager::start_time(), NOW);
    EXPECT_EQ(DataManager::last_bonus_time(), NOW);
    EXPECT_EQ(Store().Load<std::string>("start_time"), "yesterday");
}

TEST_F(DataManagerTest, StartTimeIsWrittenOnce) {
    const DateTime first = NOW.AddDays(-10);
    DataManager::set_start_time(first);
    // The second write is ignored, both in the cache and in the file, so the first start of the
    // app stays on record.
    DataManager::set_start_time(NOW);
    EXPECT_EQ(DataManager::start_time(), first);
    DataManager::Reload();
    EXPECT_EQ(DataManager::start_time(), first);
    EXPECT_EQ(Store().Load<std::string>("start_time"), std::to_string(first.ToBinary()));
}

TEST_F(DataManagerTest, ShortFishListsArePaddedToEveryType) {
    // A list with fewer entries than there are types keeps its 20 counts and gets zeros for the
    // other 15. The list of 40 is already longer than 35 and is not cut.
    std::vector<int> twenty(20, 2);
    ASSERT_TRUE(Store().Save("fish_num_list", twenty));
    std::vector<int> forty(40, 1);
    ASSERT_TRUE(Store().Save("fish_max_list", forty));
    std::vector<int> padded = twenty;
    padded.resize(35, 0);
    EXPECT_EQ(DataManager::fish_num_list(), padded);
    EXPECT_EQ(DataManager::fish_max_list(), forty) << "a longer list is left as it is";
    EXPECT_EQ(DataManager::GetFishNum(34), 0);
}

// Satiety falls from 100 to 0 over 48 hours since feed_date; past 48.48 hours feed_date is pulled to
// 48 hours ago. The cap compares against the single-precision 48.48 (48.47999954... hours).
TEST_F(DataManagerTest, SatietyFromTheTimeSinceFeeding) {
    struct Case {
        double hoursSinceFeeding;
        int satiety;
        bool feedDateMoved;
    };
    // One point lasts 0.48 hours, and a started point counts in full: 47.9 hours leave 0.2 of a
    // point, which reads as 1. A feeding time in the future is held at 100. The value 48.4799998
    // lies below 48.48 but above its single-precision form, so it tells the two comparisons apart.
    const Case cases[] = {
        {-5.0, 100, false}, {0.0, 100, false}, {0.48, 99, false},     {24.0, 50, false},
        {47.9, 1, false},   {48.0, 0, false},  {48.4799, 0, false},   {48.4799998, 0, true},
        {48.48, 0, true},   {100.0, 0, true},  {24.0 * 400, 0, true},
    };
    for (const Case& c : cases) {
        // Clears the cached feeding date and satiety, so each case is worked out from its own
        // date.
        DataManager::Reload();
        const DateTime fed = NOW.AddHours(-c.hoursSinceFeeding);
        DataManager::set_feed_date(fed);
        EXPECT_EQ(DataManager::satiety_rate(), c.satiety) << c.hoursSinceFeeding << " h";
        // The span keeps the time measured before feed_date is pulled: in the 100-hour case it
        // still says 100, although the date now lies 48 hours back.
        EXPECT_NEAR(DataManager::span.TotalHours(), c.hoursSinceFeeding, 1e-6);
        const DateTime expected = c.feedDateMoved ? NOW.AddHours(-48) : fed;
        EXPECT_EQ(DataManager::feed_date(), expected) << c.hoursSinceFeeding << " h";
        // Reads the date from the file this time, which shows that a pulled date was saved and not
        // just cached.
        DataManager::Reload();
        EXPECT_EQ(DataManager::feed_date(), expected) << "saved, " << c.hoursSinceFeeding << " h";
    }
}

TEST_F(DataManagerTest, SatietyWritesMoveFeedDateFromTheLastRead) {
    DataManager::set_feed_date(NOW);
    // The read comes first because the setter works from the difference to the satiety last read.
    ASSERT_EQ(DataManager::satiety_rate(), 100);
    DataManager::set_satiety_rate(101);
    EXPECT_EQ(DataManager::feed_date(), NOW) << "101 is 100, no change from the last read";

    // Half of the 48 hours have passed, so the read below gives 50 and a write of 70 asks for 20
    // more points.
    DataManager::set_feed_date(NOW.AddHours(-24));
    ASSERT_EQ(DataManager::satiety_rate(), 50);
    DataManager::set_satiety_rate(70);
    // 20 points of 0.48f hours each, a single-precision product: 9.59999943 hours, 34559998 ms.
    EXPECT_EQ(DataManager::feed_date(), NOW.AddHours(-24).AddMilliseconds(34'559'998));
    // The feeding date is now about 14.4 hours back, a hair more than 30 points. Counting the
    // started point in full is what makes this 70 and not 69.
    EXPECT_EQ(DataManager::satiety_rate(), 70);
    DataManager::set_satiety_rate(-10);
    EXPECT_EQ(DataManager::satiety_rate(), 0);

    // The feeding date is the stored value, so the satiety read after a reload is worked out anew
    // from the saved date.
    DataManager::Reload();
    EXPECT_EQ(DataManager::satiety_rate(), 0);
}

TEST_F(DataManagerTest, FishPrices) {
    // None of type 1 is owned, so this is the base price. With one owned it is 700 x 1.1 = 770,
    // which goes up to 800.
    EXPECT_EQ(DataManager::GetFishPrice(1), 700);
    DataManager::AddFishMax(1, 1);
    EXPECT_EQ(DataManager::GetFishPrice(1), 800);
    EXPECT_EQ(DataManager::GetFishPrice(0), 600) << "372 x 1.1^4 = 544.6";
    EXPECT_EQ(DataManager::GetFishPrice(11), 900) << "818 x 1.1 = 899.8";
    EXPECT_EQ(DataManager::GetFishPrice(29), 9800);
    EXPECT_EQ(DataManager::GetCleanupButtonPrice(), 3000);
    // A negative amount takes fish away, and the price follows the owned count back down.
    DataManager::AddFishMax(1, -1);
    EXPECT_EQ(DataManager::GetFishPrice(1), 700);
}

TEST_F(DataManagerTest, LanguageReadsOnlyTheFiveCodes) {
    struct Case {
        const char* stored;
        const char* reads;
    };
    // The comparison is exact, including case: "zh-hant" is refused while "zh-Hant" is read. A
    // code outside the set reads as English.
    for (const Case& c : {Case{"de", "en"}, Case{"ja", "ja"}, Case{"zh-Hant", "zh-Hant"},
                          Case{"zh-hant", "en"}, Case{"", "en"}, Case{"fr", "fr"}}) {
        // The language is cached after a read, so without this the second case would still see the
        // result of the first.
        DataManager::Reload();
        ASSERT_TRUE(Store().Save("language", std::string(c.stored)));
        EXPECT_EQ(DataManager::language(), c.reads) << c.stored;
    }
}

TEST_F(DataManagerTest, TheFirstRunLanguageComesFromTheDeviceAndIsNotSaved) {
    engine::Device::set_systemLanguage("Japanese");
    EXPECT_EQ(DataManager::language(), "ja");
    // The device language is process-wide. It is set back here so that tests which expect English
    // on a new install do not see Japanese.
    engine::Device::set_systemLanguage("Unknown");
    // Leaving the device's choice out of the file keeps it apart from a language the player
    // picked, which is saved below.
    EXPECT_FALSE(Store().KeyExists("language"));
    DataManager::set_language("fr");
    EXPECT_EQ(DataManager::language(), "fr");
    EXPECT_EQ(Store().Load<std::string>("language"), "fr");
}

TEST_F(DataManagerTest, RewardedVideosResetOnANewDayOnlyOnceTheClockHasSynchronised) {
    // This is 23:30 on 15 March, 21.5 hours before NOW but on the day before. The reset therefore
    // goes by calendar day and not by 24 hours passed.
    DataManager::set_reward_watch_date(NOW.AddDays(-1).Date().AddHours(23.5));
    DataManager::set_reward_watch_count(3);
    EXPECT_EQ(DataManager::reward_watch_count(), 3) << "the clock has not synchronised";

    // Once the clock has synchronised, the next read of the count sees the new day, sets the count
    // to zero and moves the date to now.
    TimeServerTestAccess::SetSucceeded(true);
    EXPECT_EQ(DataManager::reward_watch_count(), 0);
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
    DataManager::set_reward_watch_count(4);
    EXPECT_EQ(DataManager::reward_watch_count(), 4) << "same day";

    // The new date was saved with the count, so the next run sees the same day and keeps the 4.
    DataManager::Reload();
    EXPECT_EQ(DataManager::reward_watch_count(), 4);
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
}

TEST_F(DataManagerTest, TheFirstReadOfRewardWatchDateSavesNow) {
    // A count without a date cannot be placed on any day, so the first read of the date starts the
    // day now and sets the count to zero.
    ASSERT_TRUE(Store().Save("reward_watch_count", 6));
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
    EXPECT_EQ(Store().Load<platform::SavedDateTime>("reward_watch_date")->binary, NOW.ToBinary());
    EXPECT_EQ(Store().Load<int>("reward_watch_count"), 0);
}

TEST_F(DataManagerTest, TransferCodeAndWhatsNewVersionAreReadEveryTime) {
    EXPECT_EQ(DataManager::transferCode(), "");
    // Written straight to the store after the first read and without a reload. A cached key such
    // as UserGold would still give the old value here.
    ASSERT_TRUE(Store().Save("transferCode", std::string("A1B2C3D4")));
    ASSERT_TRUE(Store().Save("whatsNewVersion", std::string("1.2.0")));
    EXPECT_EQ(DataManager::transferCode(), "A1B2C3D4");
    EXPECT_EQ(DataManager::whatsNewVersion(), "1.2.0");
    DataManager::set_whatsNewVersion("1.3.0");
    EXPECT_EQ(DataManager::whatsNewVersion(), "1.3.0");
    DataManager::set_transferCode("Z9");
    EXPECT_EQ(Store().Load<std::string>("transferCode"), "Z9");
}

TEST_F(DataManagerTest, ClearAllDataDeletesTheFileAndKeepsTheCachedValues) {
    DataManager::set_UserGold(900);
    // The read makes sure the gold is cached before the file goes away.
    EXPECT_EQ(DataManager::UserGold(), 900);
    DataManager::ClearAllData();
    EXPECT_FALSE(std::filesystem::exists(Store().FilePath()));
    EXPECT_EQ(DataManager::UserGold(), 900);
    // After the file is deleted the old values live on in memory until this call; the defaults
    // appear from here on.
    DataManager::Reload();
    EXPECT_EQ(DataManager::UserGold(), 0);
}

TEST_F(DataManagerTest, AStoreThatCannotBeWrittenLogsItsFileAndLosesNothing) {
    DataManager::set_UserGold(300);
    // Both values are saved before the lock is taken, so they are what must survive the failed
    // write.
    DataManager::AddFishMax(3, 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().FilePath().c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection locks the file, so the store's next write
    // fails. It must be open before the write and rolled back before the reads.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    DataManager::set_UserGold(500);
    EXPECT_EQ(ExceptionsNamingTheSaveFile(), 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Drops the 500 from memory, so the read shows the file's last good value: the failed write
    // changed nothing there.
    DataManager::Reload();
    EXPECT_EQ(DataManager::UserGold(), 300);
    EXPECT_EQ(DataManager::GetFishMax(3), 2);
}

} // namespace
} // namespace game
