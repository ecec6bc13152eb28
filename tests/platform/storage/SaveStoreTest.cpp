/*
 * Exercises SaveStore, a key-value store kept in one SQLite file, often by saving through one
 * object and loading through a second on the same path. The fixture gives each test its own folder
 * and collects log lines through a hook, so a test can check both the files on disk and the
 * Warning or Exception lines that name them. Files the store must cope with are prepared as raw
 * bytes or through the sqlite3 API before a SaveStore opens them. Tests of kills, a full disk and
 * simultaneous starts fork children, which report through pipes or their exit status.
 */
#include "platform/storage/SaveStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::SavedDateTime;
using platform::SaveStore;

// A fresh folder per test, removed afterwards, and every log line the test produced.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place with a unique suffix, so the pattern must be a
        // writable string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        _file = _folder / "save.db";
        engine::Log::SetEchoToStderr(false);
        // The hook captures this fixture, so it must be removed before the fixture goes away. The
        // text is copied into a string of its own because the lines are read long after the log
        // call.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back({message.type, std::string(message.text)});
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        // The overloads that take an error code do not throw, so a test that left no save file, or
        // no folder, still tears down quietly.
        std::error_code error;
        // One test leaves the file read-only; the owner gets the rights back before the folder is
        // removed.
        std::filesystem::permissions(_file, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(_folder, error);
    }

    // Matches the path as a substring of the text. A count for save.db therefore also includes
    // lines about save.db.broken or save.db.v1, which makes an expected count of 0 stricter, while
    // a count for save.db.broken would also take in save.db.broken1.
    [[nodiscard]] int LinesNaming(engine::LogType wanted, const std::filesystem::path& file) const {
        int count = 0;
        for (const auto& [type, text] : _lines) {
            count += type == wanted && text.find(file.string()) != std::string::npos;
        }
        return count;
    }
    [[nodiscard]] int ExceptionsNaming(const std::filesystem::path& file) const {
        return LinesNaming(engine::LogType::Exception, file);
    }
    [[nodiscard]] int WarningsNaming(const std::filesystem::path& file) const {
        return LinesNaming(engine::LogType::Warning, file);
    }

    std::filesystem::path _folder;
    std::filesystem::path _file;
    // Type and text of each line logged since SetUp, in order. Tests clear it when they want to
    // count from a later point.
    std::vector<std::pair<engine::LogType, std::string>> _lines;
    engine::Log::HookId _hook = 0;
};

// Writes through one connection, closes it, and reads back through a new one.
template <typename T>
void ExpectRoundTrip(const std::filesystem::path& file, const std::string& key, const T& value) {
    {
        // The inner scope destroys the writer before the reader opens the file, so the second
        // check cannot be answered from anything the first object holds in memory.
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
    // Holds a three-byte UTF-8 character, both kinds of quote and a piece of SQL: all of it must
    // come back as plain data, with none of it run as a statement.
    ExpectRoundTrip(_file, "text", std::string("zh-Hant \xE7\xB9\x81 it's \"quoted\"; DROP TABLE entries"));
    ExpectRoundTrip(_file, "empty text", std::string());
    // The length 3 is given because a string built from the literal alone would stop at the zero
    // byte and hold just "a".
    ExpectRoundTrip(_file, "text with nul", std::string("a\0b", 3));
    // The top bit is set, so the number does not fit a signed 64-bit integer without the cast and
    // becomes negative. The UTC value below has that bit clear and stays positive, so both signs
    // are covered.
    ExpectRoundTrip(_file, "local date", SavedDateTime{static_cast<std::int64_t>(0x88D9'1234'5678'9ABCull)});
    ExpectRoundTrip(_file, "utc date", SavedDateTime{0x48D9'1234'5678'9ABC});
    ExpectRoundTrip(_file, "ints", std::vector<int>{4, 0, -1, std::numeric_limits<int>::min(), 65536});
    ExpectRoundTrip(_file, "empty ints", std::vector<int>{});
    ExpectRoundTrip(_file, "bools", std::vector<bool>{false, true, true, false});
    // The key is also text from outside the SQL, so a quote and a comment mark in it must do no
    // harm either.
    ExpectRoundTrip(_file, "'; --", 7);
    EXPECT_EQ(ExceptionsNaming(_file), 0);
}

TEST_F(SaveStoreTest, AbsentKeysGiveTheDefaultAndNothing) {
    SaveStore store(_file);
    // Load with a second argument gives that value when the key is absent; without one it gives an
    // optional, which is empty for an absent key.
    EXPECT_EQ(store.Load("UserGold", 5), 5);
    EXPECT_EQ(store.Load<std::string>("language", "en"), "en");
    EXPECT_EQ(store.Load<std::vector<int>>("fish_num_list"), std::nullopt);
    EXPECT_FALSE(store.KeyExists("UserGold"));
    ASSERT_TRUE(store.Save("UserGold", 0));
    EXPECT_TRUE(store.KeyExists("UserGold"));
    // A stored 0 is a value like any other: the result is 0 and not the default 5.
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
    // The store stays open across the deletion: lookups find nothing, and the next Save creates
    // the file again.
    EXPECT_TRUE(store.DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(_file));
    EXPECT_FALSE(store.KeyExists("UserGold"));
    ASSERT_TRUE(store.Save("UserGold", 1));
    // A second object reads the file while the first is still open, which shows the value reached
    // the disk and not just the first object.
    EXPECT_EQ(SaveStore(_file).Load("UserGold", 0), 1);
}

TEST_F(SaveStoreTest, TheFileIsVersionedAndDocumentedInItsLayout) {
    { SaveStore(_file).Save("a", 1); }
    // The file is read through SQLite directly, so a change of table, column names or type codes
    // fails here even if SaveStore still understands its own files.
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
    // Column 0 is the type code, 1 for an int; column 1 is the saved value, which also happens to
    // be 1.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A newer version's file is left byte for byte where that version looks for it; this version keeps its
// progress in a file of its own beside it, with no failure at any call, and finds it again next run.
TEST_F(SaveStoreTest, AFileOfANewerVersionIsLeftAloneAndProgressGoesBesideIt) {
    { SaveStore(_file).Save("a", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    // Raises the version by hand to one above this store's, which makes the file look like the
    // work of a later release while its table stays the same.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::ifstream in(_file, std::ios::binary);
    // The whole file as bytes, taken before any store opens it, to compare with the bytes at the
    // end.
    const std::string newer{std::istreambuf_iterator<char>(in), {}};
    const std::filesystem::path beside = _folder / "save.db.v1";

    {
        SaveStore store(_file);
        EXPECT_FALSE(store.KeyExists("a")) << "the newer file is not read";
        EXPECT_TRUE(store.Save("a", 2));
        EXPECT_TRUE(store.Save("b", std::string("today")));
        EXPECT_EQ(store.Load<int>("a"), 2);
        EXPECT_EQ(store.FilePath(), beside);
    }
    {
        SaveStore nextRun(_file);
        EXPECT_EQ(nextRun.Load<std::string>("b"), "today");
        // The second run uses the file beside, yet still reports the newer file and the path it
        // was asked to open.
        EXPECT_EQ(nextRun.NewerFile(), _file);
        EXPECT_EQ(nextRun.HomePath(), _file);
    }
    // The path of the file beside begins with that of the save file, so this also rules out
    // exception lines about the file beside.
    EXPECT_EQ(ExceptionsNaming(_file), 0) << "no save-error message, no exception line per access";
    // Two stores were opened in this test, and each logs one warning: 1 + 1 = 2.
    EXPECT_EQ(WarningsNaming(beside), 2) << "each run says once where it saves";
    std::ifstream after(_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), newer);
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
            // The number goes into the pipe only after Save has returned true, so each number the
            // parent receives stands for a finished save. A failure of either call ends the child
            // with status 1.
            if (!store.Save("key" + std::to_string(i), i) || write(pipeEnds[1], &i, sizeof i) != sizeof i) {
                // _exit ends the child at once, without running the test framework's own shutdown
                // in a copy of the parent process.
                _exit(1);
            }
        }
    }
    // With its own write end closed, the parent's read returns 0 if the child dies early;
    // otherwise it would wait for ever for a writer that is itself.
    close(pipeEnds[1]);
    int confirmed = -1;
    // Stops once number 40 has arrived, that is after 41 saves, key0 to key40.
    for (int received = 0;
         confirmed < 40 && read(pipeEnds[0], &received, sizeof received) == sizeof received;) {
        confirmed = received;
    }
    // SIGKILL cannot be caught, so no destructor runs and the database is not closed in order.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    // False if the child had left through _exit, which would mean that a save or a write to the
    // pipe failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(confirmed, 40);

    SaveStore store(_file);
    // The child may have saved further keys before the signal arrived; nothing is asked of those,
    // since their numbers were not received.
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
    // Setting a file aside is logged as a warning. An exception line is kept for operations that
    // failed.
    EXPECT_EQ(ExceptionsNaming(_file), 0) << "nothing failed: the save-error message must not show";
    const std::filesystem::path aside = _folder / "save.db.broken";
    EXPECT_EQ(WarningsNaming(aside), 1) << "the log says where the file went";
    EXPECT_EQ(store.SetAsideFile(), aside);
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);

    ASSERT_TRUE(store.Save("UserGold", 9));
    EXPECT_EQ(SaveStore(_file).Load("UserGold", 0), 9);
}

// Files that SQLite reads short, takes for empty, or calls malformed only deep inside: each is kept aside
// byte for byte, as a file that is no database at all would be, and a new store starts.
TEST_F(SaveStoreTest, ACutOrDamagedFileIsKeptAsideAndANewStoreStarts) {
    {
        SaveStore store(_file);
        // 200 texts of 100 bytes are 20,000 bytes before keys and overhead, more than the four
        // pages of 4096 bytes (16,384) that the size check below asks for.
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(
                store.Save("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26))));
        }
    }
    std::ifstream in(_file, std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(good.size(), 4u * 4096u);
    std::string damaged = good;
    // Overwrites bytes 8200 to 8263, which lie in the third page, 8 bytes after its start. The
    // length and the first two pages stay as they were, so the damage does not show in the file's
    // header or size.
    damaged.replace(2 * 4096 + 8, 64, std::string(64, '\xFF'));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut to 1 byte", good.substr(0, 1)},
        {"cut to 28 bytes", good.substr(0, 28)},
        {"cut to 90 bytes", good.substr(0, 90)},
        {"cut inside its second page", good.substr(0, 4096 + 100)},
        {"a damaged interior page", damaged},
        // SQLite reads the missing end of the last page as zeros, and the integrity check passes.
        {"cut 22 bytes short", good.substr(0, good.size() - 22)},
        {"cut 195 bytes short", good.substr(0, good.size() - 195)},
        {"a byte added after the last page", good + '\0'},
    };
    for (const Case& c : cases) {
        // Each case needs an empty folder: with the last case's save.db.broken still there, the
        // next file would be put aside under another name.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        std::ofstream(_file, std::ios::binary) << c.bytes;
        // The warning count below is per case, so lines of the case before must go.
        _lines.clear();

        SaveStore store(_file);
        // key1 was in the good file, so getting "new" shows that nothing is salvaged from the
        // damaged one, even where the key might still be readable.
        EXPECT_EQ(store.Load("key1", std::string("new")), "new") << c.name;
        const std::filesystem::path aside = _folder / "save.db.broken";
        EXPECT_EQ(store.SetAsideFile(), aside) << c.name;
        EXPECT_EQ(WarningsNaming(aside), 1) << c.name;
        EXPECT_EQ(ExceptionsNaming(_file), 0) << c.name;
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << c.name;
        EXPECT_TRUE(store.Save("key1", std::string("saved"))) << c.name;
        EXPECT_EQ(SaveStore(_file).Load<std::string>("key1"), "saved") << c.name;
    }
}

// Values whose stored form does not match their type code, as another tool might leave them.
TEST_F(SaveStoreTest, ValuesOfTheWrongFormAreReportedNotRead) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value in the form it was
    // inserted. The codes are 1 int, 2 bool, 4 date, 5 int list and 6 bool list. Three bytes are
    // no whole number of 4-byte ints; 'abcd' has a fitting length but is text, not a blob; and the
    // second flag of x'0002' is neither 0 nor 1.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                     "PRAGMA user_version = 1;"
                     "INSERT INTO entries VALUES ('null int', 1, NULL), ('null list', 5, NULL),"
                     " ('text as int', 1, 'abc'), ('bool of 7', 2, 7), ('int list of 3 bytes', 5, x'010203'),"
                     " ('int list as text', 5, 'abcd'), ('flag of 2', 6, x'0002'), ('date as text', 4, '1'),"
                     " ('good', 1, 5)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    SaveStore store(_file);
    using Status = platform::LoadResult<int>::Status;
    // Find tells Invalid apart from Absent, which Load cannot do: it gives the default for both.
    EXPECT_EQ(store.Find<int>("null int").status, Status::Invalid);
    EXPECT_EQ(store.Find<int>("text as int").status, Status::Invalid);
    EXPECT_EQ(store.Find<bool>("bool of 7").status, platform::LoadResult<bool>::Status::Invalid);
    EXPECT_EQ(store.Find<SavedDateTime>("date as text").status,
              platform::LoadResult<SavedDateTime>::Status::Invalid);
    for (const char* key : {"null list", "int list of 3 bytes", "int list as text"}) {
        EXPECT_EQ(store.Find<std::vector<int>>(key).status,
                  platform::LoadResult<std::vector<int>>::Status::Invalid)
            << key;
    }
    EXPECT_EQ(store.Find<std::vector<bool>>("flag of 2").status,
              platform::LoadResult<std::vector<bool>>::Status::Invalid);
    EXPECT_EQ(store.Find<int>("absent").status, Status::Absent);
    // The sound row proves that the store accepts the table made by hand, so the Invalid results
    // above come from the values and not from the file.
    const platform::LoadResult<int> good = store.Find<int>("good");
    EXPECT_EQ(good.status, Status::Found);
    EXPECT_EQ(good.value, 5);

    // Drops what the Find calls logged, so that the one line expected below belongs to Load alone.
    _lines.clear();
    EXPECT_EQ(store.Load("null int", 3), 3);
    ASSERT_EQ(_lines.size(), 1u);
    EXPECT_EQ(_lines[0].first, engine::LogType::Error);
    EXPECT_NE(_lines[0].second.find("\"null int\""), std::string::npos) << _lines[0].second;
    EXPECT_NE(_lines[0].second.find("NULL"), std::string::npos) << _lines[0].second;
}

TEST_F(SaveStoreTest, AValueLongerThanTheLimitIsRefused) {
    SaveStore store(_file);
    // One byte over the limit is enough for a refusal, which is logged as one exception line; the
    // store goes on working afterwards.
    EXPECT_FALSE(store.Save("big", std::string(SaveStore::MAX_VALUE_BYTES + 1, 'x')));
    EXPECT_EQ(ExceptionsNaming(_file), 1);
    EXPECT_TRUE(store.Save("small", std::string(1000, 'x')));
}

// Processes that start on a new, empty folder at the same moment all end up in one store: none takes the
// file another has just created for a foreign one.
TEST_F(SaveStoreTest, ProcessesCreatingTheFileAtOnceShareIt) {
    constexpr int CHILDREN = 8;
    // No byte is ever sent through this pipe. Children wait in read, and closing the last write
    // end gives them all end-of-file at the same moment.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < CHILDREN; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child inherits the write end too and must close its copy, or the pipe would never
            // reach end-of-file and the children would wait for ever.
            close(gate[1]);
            char go = 0;
            (void)!read(gate[0], &go, 1);
            SaveStore store(_file);
            const bool saved = store.Save("child" + std::to_string(i), i);
            // Status 0 needs both a successful save and no file set aside, so a child that mistook
            // a file just created by another for a foreign one is caught.
            _exit(saved && !store.SetAsideFile() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    // Opens the gate. It comes after the loop so that all children exist first.
    close(gate[1]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(std::filesystem::exists(_folder / "save.db.broken"));
    SaveStore store(_file);
    for (int i = 0; i < CHILDREN; ++i) {
        EXPECT_EQ(store.Load<int>("child" + std::to_string(i)), i);
    }
}

// A child keeps saving rounds of values (five numbers, a list, then a text, each naming its round) and is
// killed at random moments. After every kill the file opens clean and each value holds either the last
// complete round (the one the text names) or the round after it.
TEST_F(SaveStoreTest, KillsAtRandomMomentsLeaveEveryValueOldOrNew) {
    constexpr int KILLS = 15;
    constexpr int LIST_LENGTH = 300;
    // The 200 dots make a text that was cut or mixed with another differ from the expected one.
    const auto textOf = [](int round) { return "round " + std::to_string(round) + std::string(200, '.'); };
    // Skips the six characters of "round " and reads digits up to the first dot: "round 12..."
    // gives 12. An empty text means that no round was finished and gives 0.
    const auto roundOf = [](const std::string& text) {
        return text.empty() ? 0 : std::atoi(text.c_str() + 6);
    };
    std::mt19937 random(std::random_device{}());
    int lastRound = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            SaveStore store(_file);
            // Each life goes on where the file stands: a text of round 12 makes the child start
            // with round 13, even if some numbers of round 13 are already there.
            const int from = roundOf(store.Load("text", std::string()));
            for (int round = from + 1;; ++round) {
                for (int k = 0; k < 5; ++k) {
                    store.Save("n" + std::to_string(k), round);
                }
                store.Save("list", std::vector<int>(LIST_LENGTH, round));
                // The text must be saved last: its presence then proves that the numbers and the
                // list of the same round were saved before it.
                store.Save("text", textOf(round));
                // The parent kills only after one whole round of this life, so that even on a busy machine
                // every life moves the file on.
                if (round == from + 1) {
                    (void)!write(started[1], &from, sizeof from);
                }
            }
        }
        close(started[1]);
        int from = 0;
        // Blocks until the child has finished one round. If the child dies before that, the read
        // returns 0 and the assertion fails.
        ASSERT_EQ(read(started[0], &from, sizeof from), static_cast<ssize_t>(sizeof from));
        close(started[0]);
        // Up to 40 ms of further saving, so that the kill lands at a different point of a round
        // each time.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution(0, 40'000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        SaveStore store(_file);
        const std::string text = store.Load("text", std::string());
        const int complete = roundOf(text);
        // A finished round must not be lost by a later kill, so the number can stay or grow but
        // not fall.
        EXPECT_GE(complete, lastRound);
        if (complete > 0) {
            EXPECT_EQ(text, textOf(complete));
        }
        std::vector<int> values;
        for (int k = 0; k < 5; ++k) {
            values.push_back(store.Load("n" + std::to_string(k), 0));
        }
        // The default has the full length and holds zeros, so a missing list counts as round 0 and
        // passes the same checks as a stored one.
        const std::vector<int> list = store.Load("list", std::vector<int>(LIST_LENGTH, 0));
        ASSERT_EQ(list.size(), static_cast<std::size_t>(LIST_LENGTH));
        EXPECT_EQ(std::count(list.begin(), list.end(), list[0]), LIST_LENGTH)
            << "a list is never half written";
        values.push_back(list[0]);
        // If the text names round 12 and the kill came after n2 of round 13, then n0 to n2 hold 13
        // while n3, n4 and the list hold 12. A value of 11 would be a lost save, and 14 is
        // impossible before the text of 13.
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_TRUE(values[k] == complete || values[k] == complete + 1)
                << "value " << k << " is " << values[k] << " after round " << complete;
        }
        EXPECT_FALSE(store.SetAsideFile());
        EXPECT_EQ(ExceptionsNaming(_file), 0);
        lastRound = complete;
    }
    EXPECT_GT(lastRound, 0) << "the child got some rounds written";
}

TEST_F(SaveStoreTest, AnotherProgramsDatabaseIsKeptAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
    // A sound SQLite file, but with a table that is not the store's: being a readable database is
    // not enough to be taken over.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Occupies the usual name, so the foreign file must go to save.db.broken1 and the earlier file
    // must not be overwritten.
    std::ofstream(_folder / "save.db.broken") << "an earlier broken file";

    SaveStore store(_file);
    ASSERT_TRUE(store.Save("a", 1));
    EXPECT_TRUE(std::filesystem::exists(_folder / "save.db.broken1"));
    EXPECT_EQ(WarningsNaming(_folder / "save.db.broken1"), 1);
    EXPECT_EQ(store.SetAsideFile(), _folder / "save.db.broken1");
    std::ifstream earlier(_folder / "save.db.broken");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier broken file");
}

TEST_F(SaveStoreTest, AReadOnlyFileIsReadAndItsWritesFailWithALogLine) {
    { SaveStore(_file).Save("UserGold", 300); }
    std::filesystem::permissions(_file, std::filesystem::perms::owner_read);
    // Root can open a file for writing whatever its permissions say. The save below would then
    // succeed, so the test is skipped.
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
    // A file that cannot be written is still a good store and must not be treated as broken.
    EXPECT_FALSE(std::filesystem::exists(_folder / "save.db.broken"));
}

TEST_F(SaveStoreTest, AFileLockedByAnotherWriterFailsTheSaveAndKeepsTheValues) {
    { SaveStore(_file).Save("UserGold", 300); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(_file.c_str(), &other), SQLITE_OK);
    // Holds SQLite's exclusive lock until the ROLLBACK, so the store meets the lock both when it
    // is constructed and when it saves.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SaveStore store(_file);
    EXPECT_FALSE(store.Save("UserGold", 500));
    // At least one line, as the opening and the save may each report the lock.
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
        // The signal for exceeding the file size limit would end the process by default. Ignored,
        // it turns into an ordinary failed write, which the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both the present size of the save file, so no file of the child
        // can grow beyond that.
        const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(_file)),
                           static_cast<rlim_t>(std::filesystem::file_size(_file))};
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveStore store(_file);
        const bool saved = store.Save("big", std::string(1 << 20, 'x'));
        // The exit status carries three checks in one: the save failed, one exception line names
        // the file, and the old value is still readable in the same store.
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
    // The data folder does not exist yet, so opening the default store or saving into it has to
    // create it.
    SaveStore& store = SaveStore::OpenDefault(_folder / "data");
    EXPECT_EQ(&store, &SaveStore::Default());
    EXPECT_EQ(store.FilePath(), _folder / "data" / SaveStore::FILE_NAME);
    ASSERT_TRUE(store.Save("a", true));
    EXPECT_TRUE(std::filesystem::exists(_folder / "data" / SaveStore::FILE_NAME));
    // The default store belongs to the process and outlives this test, so its file is deleted
    // before the folder goes.
    store.DeleteFile();
}

} // namespace
