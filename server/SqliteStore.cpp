/*
 * Keeps users, their files and analytics batches in one SQLite database behind a single
 * connection. Open sets up the connection, migrates the tables and probes them before it hands out
 * the store. Each store operation then holds _mutex throughout, because the change count, last row
 * id and error code it reads belong to the connection and not to a statement. Operations that need
 * several statements to take effect together run them in a Transaction, which undoes them on an
 * early return. Rate limiting touches no table and goes to a RateLimiter in memory.
 */
#include "SqliteStore.h"

#include <chrono>
#include <iterator>
#include <sqlite3.h>

// The layout is versioned by PRAGMA user_version; MIGRATIONS[v] takes a store of version v to v + 1, and
// a store is brought to the newest version in one transaction when it is opened. Times are seconds since
// 1970 (UTC). A retired user name stays in `users` so that it is never issued again.

namespace backup {
namespace {

// Append new steps and leave old ones as they are: a store at version 1 runs only the second
// entry, so an edit to the first would never reach it.
const char* const MIGRATIONS[] = {
    ("CREATE TABLE users (name TEXT PRIMARY KEY, hash TEXT NOT NULL, created INTEGER NOT NULL,"
     " retired INTEGER NOT NULL);"
     "CREATE TABLE files (user TEXT NOT NULL, name TEXT NOT NULL, bytes BLOB NOT NULL,"
     " updated INTEGER NOT NULL, PRIMARY KEY (user, name));"),
    // Analytics batches of the app; params is the event's parameters as a JSON object.
    ("CREATE TABLE analytics_batches (id INTEGER PRIMARY KEY, install_id TEXT NOT NULL,"
     " received INTEGER NOT NULL);"
     "CREATE TABLE analytics_events (batch INTEGER NOT NULL REFERENCES analytics_batches (id),"
     " seq INTEGER NOT NULL, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,"
     " PRIMARY KEY (batch, seq));"),
};
// Follows from the array, so adding an entry raises the version by itself; two entries make it 2.
constexpr int SCHEMA_VERSION = static_cast<int>(std::size(MIGRATIONS));
constexpr int BUSY_TIMEOUT_MS = 5000;

// Owns one prepared statement. A failed prepare leaves _stmt null; SQLite's bind calls then only
// return an error, and Step reports SQLITE_ERROR, so callers can chain binds and check the result
// of Step alone. Parameters count from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return _stmt != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call;
        // the explicit length means it needs no terminating zero.
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, std::string_view bytes) {
        sqlite3_bind_blob(_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, long long number) {
        sqlite3_bind_int64(_stmt, index, number);
        return *this;
    }
    [[nodiscard]] int Step() { return ok() ? sqlite3_step(_stmt) : SQLITE_ERROR; }
    // Makes the statement ready to run again but keeps its bound values until they are bound anew.
    void Reset() { sqlite3_reset(_stmt); }
    Statement& Bind(int index, double number) {
        sqlite3_bind_double(_stmt, index, number);
        return *this;
    }
    [[nodiscard]] int ColumnInt(int index) const { return sqlite3_column_int(_stmt, index); }
    // Copies the value out, since SQLite's pointer dies with the next step, reset or finalize. A
    // zero-length blob comes back as a null pointer, hence the fallback to "". The blob is fetched
    // before its size, so that the size belongs to the form just fetched.
    [[nodiscard]] std::string Column(int index) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_stmt, index));
        return {bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(_stmt, index))};
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Rolls back an open transaction on every path that does not commit it.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : _db(db) {
        // IMMEDIATE takes the write lock at the start, so what a transaction reads first still
        // holds when it writes, and it cannot fail halfway on upgrading a read lock.
        _open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (_open) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] bool open() const { return _open; }
    [[nodiscard]] bool Commit() {
        // After a failed COMMIT _open stays true, so the destructor still rolls back.
        _open = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
        return !_open;
    }

private:
    sqlite3* _db;
    bool _open = false;
};

// On false, `code` tells the reasons apart: SQLITE_DONE means the name is unknown or retired,
// anything else that the query failed. The statement is finalized on return, so no read is left
// pending when the caller commits.
bool UserInUse(sqlite3* db, std::string_view userName, int& code) {
    Statement select(db, "SELECT 1 FROM users WHERE name = ?1 AND retired = 0");
    select.Bind(1, userName);
    code = select.Step();
    return code == SQLITE_ROW;
}

} // namespace

std::unique_ptr<BackupStore> SqliteStore::Open(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error =
            "cannot open " + file.string() + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually gives a handle even when opening fails. It holds the error message, so it
        // is closed only after that is copied; closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here on the store owns `db`, and each early return below closes it.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // Set before the first query, so that a lock held by another connection is waited for, up to
    // 5000 ms, instead of failing at once.
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // Stays -1 when the query gives no row, as with a file that is not a database; a new file
    // reads 0. The inner block finalizes the query, because a read still in progress would block
    // the switch to WAL below.
    int version = -1;
    {
        Statement query(db, "PRAGMA user_version");
        if (query.Step() == SQLITE_ROW) {
            version = query.ColumnInt(0);
        }
    }
    if (version < 0) {
        error = file.string() + " is not a backup store this server reads";
        return nullptr;
    }
    if (version > SCHEMA_VERSION) {
        error = file.string() + " holds a newer backup store (version " + std::to_string(version) +
                ") than this server reads (" + std::to_string(SCHEMA_VERSION) + ")";
        return nullptr;
    }
    // Must come before the migration, since the journal mode cannot change to WAL inside a
    // transaction. WAL is remembered in the file, but synchronous belongs to the connection and is
    // set at each open.
    const bool ready = store->Execute("PRAGMA journal_mode=WAL") && store->Execute("PRAGMA synchronous=FULL");
    if (ready && version < SCHEMA_VERSION) {
        Transaction migrate(db);
        bool migrated = migrate.open();
        // A new file at version 0 runs steps 0 and 1 and is then marked 2. The mark is written in
        // the same transaction, so a failure leaves both the tables and the version as they were.
        for (int step = version; migrated && step < SCHEMA_VERSION; ++step) {
            migrated = store->Execute(MIGRATIONS[step]);
        }
        migrated = migrated &&
                   store->Execute(("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION)).c_str()) &&
                   migrate.Commit();
        if (!migrated) {
            // The message is read before `migrate` goes out of scope, as its ROLLBACK would
            // replace the connection's last error.
            error = "cannot create the tables in " + file.string() + ": " + sqlite3_errmsg(db);
            return nullptr;
        }
    }
    if (!ready) {
        error = "cannot prepare " + file.string() + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    // The probes are prepared but never stepped: preparing already resolves table and column
    // names, so a database with a fitting version number but other tables is turned away here.
    Statement probe(db, "SELECT name, hash, retired FROM users LIMIT 0");
    Statement probeFiles(db, "SELECT user, name, bytes FROM files LIMIT 0");
    Statement probeEvents(db, "SELECT batch, seq, time, name, params FROM analytics_events LIMIT 0");
    if (!probe.ok() || !probeFiles.ok() || !probeEvents.ok()) {
        error = file.string() + " is not a backup store this server reads";
        return nullptr;
    }
    return store;
}

SqliteStore::~SqliteStore() {
    sqlite3_close_v2(_db);
}

// Runs all statements in `sql` in turn and stops at the first that fails, which lets one migration
// hold several.
bool SqliteStore::Execute(const char* sql) {
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

BackupStore::Outcome SqliteStore::AddUser(std::string_view userName, std::string_view passwordHash) {
    std::lock_guard lock(_mutex);
    Statement insert(_db, "INSERT INTO users (name, hash, created, retired) VALUES (?1, ?2, ?3, 0)");
    insert.Bind(1, userName).Bind(2, passwordHash).Bind(3, NowSeconds());
    const int code = insert.Step();
    if (code == SQLITE_DONE) {
        return Outcome::Done;
    }
    // The primary key decides whether a name is free, with no query beforehand. Retired rows still
    // hold their key, so a retired name answers Taken too. The extended code separates this case
    // from other constraint failures.
    return (sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_PRIMARYKEY) ? Outcome::Taken : Outcome::Failed;
}

BackupStore::Hash SqliteStore::PasswordHash(std::string_view userName) {
    std::lock_guard lock(_mutex);
    // A retired name gives no row and so looks the same to the caller as one that never existed.
    Statement select(_db, "SELECT hash FROM users WHERE name = ?1 AND retired = 0");
    select.Bind(1, userName);
    switch (select.Step()) {
    case SQLITE_ROW:
        return {Outcome::Done, select.Column(0)};
    case SQLITE_DONE:
        return {Outcome::NotFound, {}};
    default:
        return {Outcome::Failed, {}};
    }
}

BackupStore::Outcome SqliteStore::PutFile(std::string_view userName, std::string_view name,
                                          std::string_view bytes) {
    std::lock_guard lock(_mutex);
    Transaction put(_db);
    if (!put.open()) {
        return Outcome::Failed;
    }
    // The user name may have been retired while the caller checked its password.
    int code = 0;
    if (!UserInUse(_db, userName, code)) {
        return code == SQLITE_DONE ? Outcome::NotFound : Outcome::Failed;
    }
    // The key is (user, name), so a second upload under the same name replaces the first.
    Statement upsert(_db,
                     "INSERT OR REPLACE INTO files (user, name, bytes, updated) VALUES (?1, ?2, ?3, ?4)");
    upsert.Bind(1, userName).Bind(2, name).BindBlob(3, bytes).Bind(4, NowSeconds());
    if (upsert.Step() != SQLITE_DONE) {
        return Outcome::Failed;
    }
    return put.Commit() ? Outcome::Done : Outcome::Failed;
}

BackupStore::File SqliteStore::GetFile(std::string_view userName, std::string_view name) {
    std::lock_guard lock(_mutex);
    // The join checks for retirement and reads the bytes in one statement, so both see the same
    // state without a transaction.
    Statement select(_db, "SELECT f.bytes FROM files f JOIN users u ON u.name = f.user"
                          " WHERE f.user = ?1 AND f.name = ?2 AND u.retired = 0");
    select.Bind(1, userName).Bind(2, name);
    switch (select.Step()) {
    case SQLITE_ROW:
        return {Outcome::Done, select.Column(0)};
    case SQLITE_DONE:
        return {Outcome::NotFound, {}};
    default:
        return {Outcome::Failed, {}};
    }
}

BackupStore::Outcome SqliteStore::DeleteFileAndRetire(std::string_view userName, std::string_view name) {
    std::lock_guard lock(_mutex);
    Transaction remove(_db);
    if (!remove.open()) {
        return Outcome::Failed;
    }
    int code = 0;
    if (!UserInUse(_db, userName, code)) {
        return code == SQLITE_DONE ? Outcome::NotFound : Outcome::Failed;
    }
    Statement erase(_db, "DELETE FROM files WHERE user = ?1 AND name = ?2");
    erase.Bind(1, userName).Bind(2, name);
    if (erase.Step() != SQLITE_DONE) {
        return Outcome::Failed;
    }
    // Counts the rows of the DELETE just run, so it has to be read before the next one. With no
    // such file the return rolls back and the user name stays in use.
    if (sqlite3_changes(_db) == 0) {
        return Outcome::NotFound;
    }
    // The other files of this user name, if a client kept more than one, go with it.
    Statement eraseRest(_db, "DELETE FROM files WHERE user = ?1");
    eraseRest.Bind(1, userName);
    Statement retire(_db, "UPDATE users SET retired = 1 WHERE name = ?1");
    retire.Bind(1, userName);
    // Deleting no further files also ends in SQLITE_DONE, so a user with a single file passes.
    // Once committed, PutFile answers NotFound for this name and AddUser answers Taken.
    if (eraseRest.Step() != SQLITE_DONE || retire.Step() != SQLITE_DONE) {
        return Outcome::Failed;
    }
    return remove.Commit() ? Outcome::Done : Outcome::Failed;
}

BackupStore::Outcome SqliteStore::AddAnalyticsBatch(const AnalyticsBatch& batch) {
    std::lock_guard lock(_mutex);
    Transaction add(_db);
    if (!add.open()) {
        return Outcome::Failed;
    }
    Statement insertBatch(_db, "INSERT INTO analytics_batches (install_id, received) VALUES (?1, ?2)");
    insertBatch.Bind(1, batch.installId).Bind(2, NowSeconds());
    if (insertBatch.Step() != SQLITE_DONE) {
        return Outcome::Failed;
    }
    // `id` is an INTEGER PRIMARY KEY and thus the row id itself. It is read before the loop
    // because each event insert changes the connection's last row id.
    const long long id = sqlite3_last_insert_rowid(_db);
    Statement insertEvent(_db, "INSERT INTO analytics_events (batch, seq, time, name, params)"
                               " VALUES (?1, ?2, ?3, ?4, ?5)");
    // Numbers events by their place in the batch: three events get seq 0, 1 and 2. An empty batch
    // still stores its own row.
    for (std::size_t seq = 0; seq < batch.events.size(); ++seq) {
        const AnalyticsBatch::Event& event = batch.events[seq];
        insertEvent.Bind(1, id).Bind(2, static_cast<long long>(seq)).Bind(3, event.time).Bind(4, event.name);
        insertEvent.Bind(5, event.params);
        if (insertEvent.Step() != SQLITE_DONE) {
            return Outcome::Failed;
        }
        // Without the reset SQLite refuses new bindings on a statement that has been stepped.
        insertEvent.Reset();
    }
    return add.Commit() ? Outcome::Done : Outcome::Failed;
}

BackupStore::Outcome SqliteStore::TakeTry(std::string_view key, double perMinute, double burst) {
    std::lock_guard lock(_mutex);
    // One limiter serves all keys, so callers must keep to one pair of settings: a call with 60
    // and 10 after one with 60 and 30 builds a new limiter and drops the count of every key.
    if (!_tries || _triesSettings.perMinute != perMinute || _triesSettings.burst != burst) {
        _triesSettings = {.perMinute = perMinute, .burst = burst};
        _tries = std::make_unique<RateLimiter>(_triesSettings);
    }
    return _tries->Allow(std::string(key)) ? Outcome::Done : Outcome::Refused;
}

BackupStore::Outcome SqliteStore::Check() {
    std::lock_guard lock(_mutex);
    // COUNT(*) gives one row even when nothing matches, so an empty table passes and only a failed
    // read does not. Filtering on the primary key spares a scan of the table.
    Statement probe(_db, "SELECT COUNT(*) FROM users WHERE name = ''");
    return probe.Step() == SQLITE_ROW ? Outcome::Done : Outcome::Failed;
}

} // namespace backup
