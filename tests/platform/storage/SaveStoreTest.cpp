#include "platform/storage/SaveStore.h"

#include "engine/core/Log.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::SavedDateTime;
using platform::SaveStore;

// A fresh folder per test, removed afterwards, and every log line the test produced.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        _file = _folder / "save.db";
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back({message.type, std::string(message.text)});
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        std::error_code error;
        std::filesystem::permissions(_file, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(_folder, error);
    }

    [[nodiscard]] int ExceptionsNaming(const std::filesystem::path& file) const {
        int count = 0;
        for (const auto& [type, text] : _lines) {
            count += type == engine::LogType::Exception && text.find(file.string()) != std::string::npos;
        }
        return count;
    }

    std::filesystem::path _folder;
    std::filesystem::path _file;
    std::vector<std::pair<engine::LogType, std::string>> _lines;
    engine::Log::HookId _hook = 0;
};

// Writes through one connection, closes it, and reads back through a new one.
template <typename T>
void ExpectRoundTrip(const std::filesystem::path& file, const std::string& key, const T& value) {
    {
        SaveStore writer(file);
        ASSERT_TRUE(writer.Save(key, value)) << key;
        EXPECT_EQ(writer.Load<T>(key), value) << key;
    }
    SaveStore reader(file);
    EXPECT_EQ(reader.Load<T>(key), value) << key << " after reopening";
}

TEST_F(SaveStoreTest, EveryTypeRoundTripsThroughTheFile) {
    ExpectRoundTrip(_file, "int", 42);
    ExpectRoundTrip(_file, "int min", std::numeric_limits<int>::min());
    ExpectRoundTrip(_file, "int max", std::numeric_limits<int>::max());
    ExpectRoundTrip(_file, "bool true", true);
    ExpectRoundTrip(_file, "bool false", false);
    ExpectRoundTrip(_file, "text", std::string("zh-Hant \xE7\xB9\x81 it's \"quoted\"; DROP TABLE entries"));
    ExpectRoundTrip(_file, "empty text", std::string());
    ExpectRoundTrip(_file, "text with nul", std::string("a\0b", 3));
    ExpectRoundTrip(_file, "local date", SavedDateTime{static_cast<std::int64_t>(0x88D9'1234'5678'9ABCull)});
    ExpectRoundTrip(_file, "utc date", SavedDateTime{0x48D9'1234'5678'9ABC});
    ExpectRoundTrip(_file, "ints", std::vector<int>{4, 0, -1, std::numeric_limits<int>::min(), 65536});
    ExpectRoundTrip(_file, "empty ints", std::vector<int>{});
    ExpectRoundTrip(_file, "bools", std::vector<bool>{false, true, true, false});
    ExpectRoundTrip(_file, "'; --", 7);
    EXPECT_EQ(ExceptionsNaming(_file), 0);
}

TEST_F(SaveStoreTest, AbsentKeysGiveTheDefaultAndNothing) {
    SaveStore store(_file);
    EXPECT_EQ(store.Load("UserGold", 5), 5);
    EXPECT_EQ(store.Load<std::string>("language", "en"), "en");
    EXPECT_EQ(store.Load<std::vector<int>>("fish_num_list"), std::nullopt);
    EXPECT_FALSE(store.KeyExists("UserGold"));
    ASSERT_TRUE(store.Save("UserGold", 0));
    EXPECT_TRUE(store.KeyExists("UserGold"));
    EXPECT_EQ(store.Load("UserGold", 5), 0);
}

TEST_F(SaveStoreTest, ASaveReplacesTheValueAndItsType) {
    SaveStore store(_file);
    ASSERT_TRUE(store.Save("key", 1));
    ASSERT_TRUE(store.Save("key", std::string("one")));
    EXPECT_EQ(store.Load<std::string>("key"), "one");
    EXPECT_EQ(store.Load<int>("key"), std::nullopt) << "a value of another type is not read as an int";
}

TEST_F(SaveStoreTest, DeleteFileRemovesEverythingAndStartsAnew) {
    SaveStore store(_file);
    ASSERT_TRUE(store.Save("UserGold", 300));
    EXPECT_TRUE(store.DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(_file));
    EXPECT_FALSE(store.KeyExists("UserGold"));
    ASSERT_TRUE(store.Save("UserGold", 1));
    EXPECT_EQ(SaveStore(_file).Load("UserGold", 0), 1);
}

TEST_F(SaveStoreTest, TheFileIsVersionedAndDocumentedInItsLayout) {
    { SaveStore(_file).Save("a", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), SaveStore::SCHEMA_VERSION);
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, value FROM entries WHERE key = 'a'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SaveStoreTest, AFileOfANewerVersionIsLeftAlone) {
    { SaveStore(_file).Save("a", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    SaveStore store(_file);
    EXPECT_FALSE(store.Save("a", 2));
    EXPECT_FALSE(store.KeyExists("a"));
    EXPECT_GE(ExceptionsNaming(_file), 1);
    EXPECT_FALSE(std::filesystem::exists(_folder / "save.db.broken"));
}

// Values written by a child process that is killed while it keeps saving are all in the file.
TEST_F(SaveStoreTest, EverySaveThatReturnedSurvivesAKill) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SaveStore store(_file);
        for (int i = 0;; ++i) {
            if (!store.Save("key" + std::to_string(i), i) || write(pipeEnds[1], &i, sizeof i) != sizeof i) {
                _exit(1);
            }
        }
    }
    close(pipeEnds[1]);
    int confirmed = -1;
    for (int received = 0;
         confirmed < 40 && read(pipeEnds[0], &received, sizeof received) == sizeof received;) {
        confirmed = received;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(confirmed, 40);

    SaveStore store(_file);
    for (int i = 0; i <= confirmed; ++i) {
        EXPECT_EQ(store.Load<int>("key" + std::to_string(i)), i);
    }
    EXPECT_EQ(ExceptionsNaming(_file), 0);
}

TEST_F(SaveStoreTest, AGarbageFileIsKeptAsideAndANewStoreStarts) {
    const std::string garbage =
        "these are the user's own bytes, not a database at all, long enough to matter";
    std::ofstream(_file, std::ios::binary) << garbage;

    SaveStore store(_file);
    EXPECT_EQ(store.Load("UserGold", 7), 7);
    EXPECT_EQ(ExceptionsNaming(_file), 1);
    const std::filesystem::path aside = _folder / "save.db.broken";
    EXPECT_EQ(ExceptionsNaming(aside), 1) << "the log says where the file went";
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);

    ASSERT_TRUE(store.Save("UserGold", 9));
    EXPECT_EQ(SaveStore(_file).Load("UserGold", 0), 9);
}

TEST_F(SaveStoreTest, AnotherProgramsDatabaseIsKeptAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::ofstream(_folder / "save.db.broken") << "an earlier broken file";

    SaveStore store(_file);
    ASSERT_TRUE(store.Save("a", 1));
    EXPECT_TRUE(std::filesystem::exists(_folder / "save.db.broken1"));
    EXPECT_EQ(ExceptionsNaming(_folder / "save.db.broken1"), 1);
    std::ifstream earlier(_folder / "save.db.broken");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier broken file");
}

TEST_F(SaveStoreTest, AReadOnlyFileIsReadAndItsWritesFailWithALogLine) {
    { SaveStore(_file).Save("UserGold", 300); }
    std::filesystem::permissions(_file, std::filesystem::perms::owner_read);
    const int probe = open(_file.c_str(), O_WRONLY);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this user may write read-only files (root)";
    }
    SaveStore store(_file);
    EXPECT_EQ(store.Load("UserGold", 0), 300);
    EXPECT_FALSE(store.Save("UserGold", 500));
    EXPECT_EQ(ExceptionsNaming(_file), 1);
    EXPECT_EQ(store.Load("UserGold", 0), 300);
    EXPECT_FALSE(std::filesystem::exists(_folder / "save.db.broken"));
}

TEST_F(SaveStoreTest, AFileLockedByAnotherWriterFailsTheSaveAndKeepsTheValues) {
    { SaveStore(_file).Save("UserGold", 300); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SaveStore store(_file);
    EXPECT_FALSE(store.Save("UserGold", 500));
    EXPECT_GE(ExceptionsNaming(_file), 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.Load("UserGold", 0), 300);
    EXPECT_TRUE(store.Save("UserGold", 500)) << "the store works again once the lock is gone";
}

// A child process whose files may not grow past their size stands in for a full disk.
TEST_F(SaveStoreTest, AFullDiskFailsTheSaveAndKeepsTheValues) {
    {
        SaveStore store(_file);
        ASSERT_TRUE(store.Save("UserGold", 300));
        ASSERT_TRUE(store.Save("fish_num_list", std::vector<int>(35, 1)));
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(_file)),
                           static_cast<rlim_t>(std::filesystem::file_size(_file))};
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveStore store(_file);
        const bool saved = store.Save("big", std::string(1 << 20, 'x'));
        _exit(!saved && ExceptionsNaming(_file) == 1 && store.Load("UserGold", 0) == 300 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed with one exception line naming the file";

    SaveStore store(_file);
    EXPECT_EQ(store.Load("UserGold", 0), 300);
    EXPECT_EQ(store.Load<std::vector<int>>("fish_num_list"), std::vector<int>(35, 1));
    EXPECT_FALSE(store.KeyExists("big"));
}

TEST_F(SaveStoreTest, OpenDefaultPutsTheDefaultStoreInTheDataFolder) {
    SaveStore& store = SaveStore::OpenDefault(_folder / "data");
    EXPECT_EQ(&store, &SaveStore::Default());
    EXPECT_EQ(store.FilePath(), _folder / "data" / SaveStore::FILE_NAME);
    ASSERT_TRUE(store.Save("a", true));
    EXPECT_TRUE(std::filesystem::exists(_folder / "data" / SaveStore::FILE_NAME));
    store.DeleteFile();
}

} // namespace
