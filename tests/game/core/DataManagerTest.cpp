#include "game/core/DataManager.h"

#include "engine/core/Device.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "game/time/TimeServer.h"
#include "platform/storage/SaveStore.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace game {

// Starts a new run of the process as far as the game state is concerned: the save file stays, the
// cached values go.
class DataManagerTestAccess {
public:
    static void NewRun() {
        DataManager::_cache = {};
        DataManager::UserGoldView = 0.0;
        DataManager::UserGoldViewStep = 0.0f;
        DataManager::span = {};
    }
};

class TimeServerTestAccess {
public:
    static void SetSucceeded(bool succeeded) { TimeServer::_succeeded = succeeded; }
};

namespace {

using namespace std::chrono_literals;
using platform::SaveStore;

// The device clock stands at Saturday 2024-03-16 21:00 local time, nine hours east of UTC.
const DateTime NOW(2024, 3, 16, 21, 0, 0, DateTimeKind::Local);

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        SaveStore::OpenDefault(_folder);
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + 12h, 9h));
        TimeServerTestAccess::SetSucceeded(false);
        DataManagerTestAccess::NewRun();
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back({message.type, std::string(message.tag), std::string(message.text)});
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        SaveStore::Default().DeleteFile();
        engine::DeviceClock::Set(nullptr);
        TimeServerTestAccess::SetSucceeded(false);
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    static SaveStore& Store() { return SaveStore::Default(); }
    [[nodiscard]] std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const Line& line : _lines) {
            if (line.type == engine::LogType::Info && line.tag == "DataManager") {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    [[nodiscard]] int ExceptionsNamingTheSaveFile() const {
        int count = 0;
        for (const Line& line : _lines) {
            count += line.type == engine::LogType::Exception &&
                     line.text.find(Store().FilePath().string()) != std::string::npos;
        }
        return count;
    }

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
    EXPECT_EQ(DataManager::satiety_rate(), 50);
    EXPECT_EQ(DataManager::feed_date(), NOW.AddHours(-24));
    EXPECT_EQ(DataManager::feed_bonus_date(), NOW.AddDays(-1));
    EXPECT_EQ(DataManager::cleanup_date(), NOW.AddDays(-1));
    EXPECT_FALSE(DataManager::isClockMode());
    std::vector<int> fish(DataManager::FISH_TYPE_NUM, 0);
    fish[0] = 4;
    fish[11] = 1;
    EXPECT_EQ(DataManager::fish_num_list(), fish);
    EXPECT_EQ(DataManager::fish_max_list(), fish);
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

TEST_F(DataManagerTest, BothDailyBonusesAreDueOnTheFirstDay) {
    TimeServerTestAccess::SetSucceeded(true);
    const DateTime today = TimeServer::currentDate().Date();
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
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "LOADED _feed_date=2024-03-15 21:00:00.000",
                               "LOADED _feed_bonus_date=2024-03-15 21:00:00.000",
                               "LOADED _cleanup_date=2024-03-15 21:00:00.000",
                               "start_time DUMMY 2024-03-16 21:00:00.000 server=False",
                               "CURRENT last_moss_time 2024-03-16 21:00:00.000 isServerSynced=False",
                           }));

    DataManager::set_start_time(NOW.AddDays(-3));
    DataManager::set_last_moss_time(NOW.AddHours(-5));
    DataManagerTestAccess::NewRun();
    _lines.clear();
    DataManager::start_time();
    DataManager::last_moss_time();
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "start_time LOADED 2024-03-13 21:00:00.000",
                               "LOADED last_moss_time:2024-03-16 16:00:00.000",
                           }));
}

TEST_F(DataManagerTest, WritesSaveAtOnceAndTheNextRunReadsThem) {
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
    DataManager::AddFishNum(5, 2);
    DataManager::AddFishMax(5, 3);

    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::UserGold(), 1234);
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

TEST_F(DataManagerTest, AWriteBeforeTheFirstReadIsWhatThatReadLoads) {
    DataManager::set_BGM(4);
    EXPECT_EQ(DataManager::BGM(), 4);
    EXPECT_EQ(DataManager::BGM(), 4);
}

TEST_F(DataManagerTest, GoldChangesAreCountedOver45Frames) {
    EXPECT_EQ(DataManager::UserGold(), 0);
    DataManager::set_UserGold(450);
    EXPECT_EQ(DataManager::UserGoldViewStep, 10.0f);
    DataManager::UserGoldView = 450.0;
    DataManager::set_UserGold(300);
    EXPECT_FLOAT_EQ(DataManager::UserGoldViewStep, -150.0f / 45.0f);
}

TEST_F(DataManagerTest, DatesKeepTheirKindThroughTheSaveFile) {
    const DateTime local(2024, 3, 10, 7, 30, 0, DateTimeKind::Local);
    const DateTime utc(2024, 3, 10, 7, 30, 0, DateTimeKind::Utc);
    DataManager::set_feed_date(local);
    DataManager::set_reward_watch_date(utc);
    DataManager::set_last_moss_time(local);
    DataManager::set_last_bonus_time(utc);
    EXPECT_EQ(Store().Load<platform::SavedDateTime>("feed_date")->binary, local.ToBinary());
    EXPECT_EQ(Store().Load<std::string>("last_moss_time"), std::to_string(local.ToBinary()));
    EXPECT_EQ(Store().Load<std::string>("last_moss_time")->front(), '-')
        << "a local date has its top bit set";

    DataManagerTestAccess::NewRun();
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
    EXPECT_EQ(DataManager::start_time(), NOW);
    EXPECT_EQ(DataManager::last_bonus_time(), NOW);
    EXPECT_EQ(Store().Load<std::string>("start_time"), "yesterday");
}

TEST_F(DataManagerTest, StartTimeIsWrittenOnce) {
    const DateTime first = NOW.AddDays(-10);
    DataManager::set_start_time(first);
    DataManager::set_start_time(NOW);
    EXPECT_EQ(DataManager::start_time(), first);
    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::start_time(), first);
    EXPECT_EQ(Store().Load<std::string>("start_time"), std::to_string(first.ToBinary()));
}

TEST_F(DataManagerTest, ShortFishListsArePaddedToEveryType) {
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
    const Case cases[] = {
        {-5.0, 100, false}, {0.0, 100, false}, {0.48, 99, false},     {24.0, 50, false},
        {47.9, 1, false},   {48.0, 0, false},  {48.4799, 0, false},   {48.4799998, 0, true},
        {48.48, 0, true},   {100.0, 0, true},  {24.0 * 400, 0, true},
    };
    for (const Case& c : cases) {
        DataManagerTestAccess::NewRun();
        const DateTime fed = NOW.AddHours(-c.hoursSinceFeeding);
        DataManager::set_feed_date(fed);
        EXPECT_EQ(DataManager::satiety_rate(), c.satiety) << c.hoursSinceFeeding << " h";
        EXPECT_NEAR(DataManager::span.TotalHours(), c.hoursSinceFeeding, 1e-6);
        const DateTime expected = c.feedDateMoved ? NOW.AddHours(-48) : fed;
        EXPECT_EQ(DataManager::feed_date(), expected) << c.hoursSinceFeeding << " h";
        DataManagerTestAccess::NewRun();
        EXPECT_EQ(DataManager::feed_date(), expected) << "saved, " << c.hoursSinceFeeding << " h";
    }
}

TEST_F(DataManagerTest, SatietyWritesMoveFeedDateFromTheLastRead) {
    DataManager::set_feed_date(NOW);
    ASSERT_EQ(DataManager::satiety_rate(), 100);
    DataManager::set_satiety_rate(101);
    EXPECT_EQ(DataManager::feed_date(), NOW) << "101 is 100, no change from the last read";

    DataManager::set_feed_date(NOW.AddHours(-24));
    ASSERT_EQ(DataManager::satiety_rate(), 50);
    DataManager::set_satiety_rate(70);
    // 20 points of 0.48f hours each, a single-precision product: 9.59999943 hours, 34559998 ms.
    EXPECT_EQ(DataManager::feed_date(), NOW.AddHours(-24).AddMilliseconds(34'559'998));
    EXPECT_EQ(DataManager::satiety_rate(), 70);
    DataManager::set_satiety_rate(-10);
    EXPECT_EQ(DataManager::satiety_rate(), 0);

    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::satiety_rate(), 0);
}

TEST_F(DataManagerTest, FishPrices) {
    EXPECT_EQ(DataManager::GetFishPrice(1), 700);
    DataManager::AddFishMax(1, 1);
    EXPECT_EQ(DataManager::GetFishPrice(1), 800);
    EXPECT_EQ(DataManager::GetFishPrice(0), 600) << "372 x 1.1^4 = 544.6";
    EXPECT_EQ(DataManager::GetFishPrice(11), 900) << "818 x 1.1 = 899.8";
    EXPECT_EQ(DataManager::GetFishPrice(29), 9800);
    EXPECT_EQ(DataManager::GetCleanupButtonPrice(), 3000);
    DataManager::AddFishMax(1, -1);
    EXPECT_EQ(DataManager::GetFishPrice(1), 700);
}

TEST_F(DataManagerTest, LanguageReadsOnlyTheFiveCodes) {
    struct Case {
        const char* stored;
        const char* reads;
    };
    for (const Case& c : {Case{"de", "en"}, Case{"ja", "ja"}, Case{"zh-Hant", "zh-Hant"},
                          Case{"zh-hant", "en"}, Case{"", "en"}, Case{"fr", "fr"}}) {
        DataManagerTestAccess::NewRun();
        ASSERT_TRUE(Store().Save("language", std::string(c.stored)));
        EXPECT_EQ(DataManager::language(), c.reads) << c.stored;
    }
}

TEST_F(DataManagerTest, TheFirstRunLanguageComesFromTheDeviceAndIsNotSaved) {
    engine::Device::set_systemLanguage("Japanese");
    EXPECT_EQ(DataManager::language(), "ja");
    engine::Device::set_systemLanguage("Unknown");
    EXPECT_FALSE(Store().KeyExists("language"));
    DataManager::set_language("fr");
    EXPECT_EQ(DataManager::language(), "fr");
    EXPECT_EQ(Store().Load<std::string>("language"), "fr");
}

TEST_F(DataManagerTest, RewardedVideosResetOnANewDayOnlyOnceTheClockHasSynchronised) {
    DataManager::set_reward_watch_date(NOW.AddDays(-1).Date().AddHours(23.5));
    DataManager::set_reward_watch_count(3);
    EXPECT_EQ(DataManager::reward_watch_count(), 3) << "the clock has not synchronised";

    TimeServerTestAccess::SetSucceeded(true);
    EXPECT_EQ(DataManager::reward_watch_count(), 0);
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
    DataManager::set_reward_watch_count(4);
    EXPECT_EQ(DataManager::reward_watch_count(), 4) << "same day";

    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::reward_watch_count(), 4);
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
}

TEST_F(DataManagerTest, TheFirstReadOfRewardWatchDateSavesNow) {
    ASSERT_TRUE(Store().Save("reward_watch_count", 6));
    EXPECT_EQ(DataManager::reward_watch_date(), NOW);
    EXPECT_EQ(Store().Load<platform::SavedDateTime>("reward_watch_date")->binary, NOW.ToBinary());
    EXPECT_EQ(Store().Load<int>("reward_watch_count"), 0);
}

TEST_F(DataManagerTest, TransferCodeAndWhatsNewVersionAreReadEveryTime) {
    EXPECT_EQ(DataManager::transferCode(), "");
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
    EXPECT_EQ(DataManager::UserGold(), 900);
    DataManager::ClearAllData();
    EXPECT_FALSE(std::filesystem::exists(Store().FilePath()));
    EXPECT_EQ(DataManager::UserGold(), 900);
    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::UserGold(), 0);
}

TEST_F(DataManagerTest, AStoreThatCannotBeWrittenLogsItsFileAndLosesNothing) {
    DataManager::set_UserGold(300);
    DataManager::AddFishMax(3, 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().FilePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    DataManager::set_UserGold(500);
    EXPECT_EQ(ExceptionsNamingTheSaveFile(), 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    DataManagerTestAccess::NewRun();
    EXPECT_EQ(DataManager::UserGold(), 300);
    EXPECT_EQ(DataManager::GetFishMax(3), 2);
}

} // namespace
} // namespace game
