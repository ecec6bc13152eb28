// The store's calls, the same on SQLite and on PostgreSQL, and two instances sharing one store.
#include "BackupStore.h"

#include "server/StoreTest.h"

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using backup::BackupStore;
using backup::testing::StoreKind;
using Outcome = BackupStore::Outcome;

// Fixture for the tests that run once per kind of store; the test cases reach the store under test
// through Open, Count and Execute, at the place location() names.
class BackupStoreTest : public backup::testing::StoreTest {
protected:
    // Each call builds a separate instance on the same location, which is how the tests below get
    // two instances on one store. A failed open is recorded with its error text but still returns
    // null, so callers assert on the pointer before using it.
    std::unique_ptr<BackupStore> Open() {
        std::string error;
        auto store = BackupStore::Open(location(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};
NERILO_ON_BOTH_STORES(BackupStoreTest);

TEST_P(BackupStoreTest, KeepsUsersAndFilesAsItsCallsSay) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The explicit length is needed because the constructor from a plain C string would stop at
    // the embedded NUL after 7 bytes. The 27 bytes are the 26 written ones plus the literal's
    // closing NUL.
    const std::string bytes("a file \0 with every byte \xff", 27);
    EXPECT_EQ(store->AddUser("ABCDEF", "hash-1"), Outcome::Done);
    EXPECT_EQ(store->AddUser("ABCDEF", "hash-2"), Outcome::Taken);
    // Still the first hash: a refused AddUser must not overwrite the one already kept.
    EXPECT_EQ(store->PasswordHash("ABCDEF").hash, "hash-1");
    EXPECT_EQ(store->PasswordHash("ZZZZZZ").outcome, Outcome::NotFound);
    EXPECT_EQ(store->PutFile("ZZZZZZ", "save.db", "x"), Outcome::NotFound);
    EXPECT_EQ(store->GetFile("ABCDEF", "save.db").outcome, Outcome::NotFound);
    EXPECT_EQ(store->PutFile("ABCDEF", "save.db", "first"), Outcome::Done);
    // A second put under the same name replaces the content, and the read below must return the
    // new bytes in full.
    EXPECT_EQ(store->PutFile("ABCDEF", "save.db", bytes), Outcome::Done);
    EXPECT_EQ(store->GetFile("ABCDEF", "save.db").bytes, bytes);
    // Naming a file that does not exist must leave the user active, otherwise the real delete on
    // the next line could not succeed.
    EXPECT_EQ(store->DeleteFileAndRetire("ABCDEF", "other.db"), Outcome::NotFound);
    EXPECT_EQ(store->DeleteFileAndRetire("ABCDEF", "save.db"), Outcome::Done);
    EXPECT_EQ(store->GetFile("ABCDEF", "save.db").outcome, Outcome::NotFound);
    // Deleting the file also retires its user, so both the login lookup and a new upload now
    // answer as for an unknown name.
    EXPECT_EQ(store->PasswordHash("ABCDEF").outcome, Outcome::NotFound);
    EXPECT_EQ(store->PutFile("ABCDEF", "save.db", "again"), Outcome::NotFound);
    // A retired name is never issued again.
    EXPECT_EQ(store->AddUser("ABCDEF", "hash-3"), Outcome::Taken);
    EXPECT_EQ(store->Check(), Outcome::Done);
}

TEST_P(BackupStoreTest, CodesStayUniqueBetweenInstancesIssuingAtOnce) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    constexpr int NAMES = 40;
    std::atomic<int> done{0};
    std::atomic<int> taken{0};
    // Both threads walk the same names, N10000 to N10039, so each name is asked for twice. An
    // outcome other than Done lands in taken, so the counters add up to 80 and 40 in done means
    // one winner per name.
    auto issue = [&](BackupStore& store) {
        for (int i = 0; i < NAMES; ++i) {
            const Outcome outcome = store.AddUser("N" + std::to_string(10000 + i), "hash");
            ++(outcome == Outcome::Done ? done : taken);
        }
    };
    // std::thread copies its arguments, so the store has to be passed through std::ref to bind to
    // the lambda's reference parameter.
    std::thread one(issue, std::ref(*first));
    std::thread two(issue, std::ref(*second));
    one.join();
    two.join();
    EXPECT_EQ(done, NAMES);
    EXPECT_EQ(taken, NAMES);
    // Counts the rows themselves, so the result does not rest on the outcomes the instances
    // reported.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM users"), NAMES);
}

TEST_P(BackupStoreTest, InstancesOnOneStoreShareTheTriesOfACode) {
    if (GetParam() == StoreKind::Sqlite) {
        GTEST_SKIP() << "a SQLite store belongs to one instance, which counts tries in memory";
    }
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    int allowed = 0;
    // Calls alternate between the instances, six each. With a shared bucket of 5 and next to no
    // refill, 5 of the 12 pass; separate buckets would let 5 pass on each side, 10 in total.
    for (int i = 0; i < 12; ++i) {
        BackupStore& store = i % 2 == 0 ? *first : *second;
        const Outcome outcome = store.TakeTry("user:ABCDEF", 0.001, 5.0);
        // Without this stop a failing store would be counted as a refusal and could hide in the
        // total.
        ASSERT_NE(outcome, Outcome::Failed);
        allowed += outcome == Outcome::Done;
    }
    EXPECT_EQ(allowed, 5);
    // Another key has its own bucket; a fast refill gives tries back.
    EXPECT_EQ(first->TakeTry("user:GHJKMN", 0.001, 5.0), Outcome::Done);
    // A burst of 1 means this call empties the bucket, so the second instance succeeds only if the
    // refill reached the shared state. Even counted per minute, 600000 is 10 tries a millisecond,
    // far more than needed in 20 ms.
    EXPECT_EQ(first->TakeTry("user:PQRSTV", 600000.0, 1.0), Outcome::Done);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(second->TakeTry("user:PQRSTV", 600000.0, 1.0), Outcome::Done);
}

TEST_P(BackupStoreTest, RefusesAStoreOfANewerLayout) {
    // The returned instance is destroyed at the end of this statement, so the layout exists and
    // the store is closed again before its version is changed.
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Execute(GetParam() == StoreKind::Sqlite ? "PRAGMA user_version = 99"
                                                        : "UPDATE nerilo_schema SET version = 99"));
    std::string error;
    EXPECT_FALSE(BackupStore::Open(location(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// A store written by the first server (version 1: users and files only) is brought up to date and keeps
// what it held.
TEST(SqliteStore, MigratesTheFirstLayoutKeepingItsCodesAndFiles) {
    // The process id keeps test processes running side by side from using the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("nerilo-v1-" + std::to_string(getpid()) + ".db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The old layout is written with plain SQL because opening the path through BackupStore would
    // create the current one.
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "CREATE TABLE users (name TEXT PRIMARY KEY, hash TEXT NOT NULL, created INTEGER NOT NULL,"
                  " retired INTEGER NOT NULL);"
                  "CREATE TABLE files (user TEXT NOT NULL, name TEXT NOT NULL, bytes BLOB NOT NULL,"
                  " updated INTEGER NOT NULL, PRIMARY KEY (user, name));"
                  "INSERT INTO users VALUES ('ABCDEF', 'old-hash', 0, 0);"
                  "INSERT INTO files VALUES ('ABCDEF', 'save.db', X'0102', 0);"
                  "PRAGMA user_version = 1;",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    auto store = BackupStore::Open(file.string(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->PasswordHash("ABCDEF").hash, "old-hash");
    EXPECT_EQ(store->GetFile("ABCDEF", "save.db").bytes, "\x01\x02");
    // The first layout has no table for analytics, so this succeeds only if opening the file added
    // what is missing, not just kept the old rows.
    EXPECT_EQ(store->AddAnalyticsBatch({"install", {{"2027-01-04T17:00:00Z", "opened", "{}"}}}),
              Outcome::Done);
    // The store must let go of the database before its files are removed. The -wal and -shm files
    // may already be gone, which remove reports by returning false rather than by throwing.
    store.reset();
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

} // namespace
