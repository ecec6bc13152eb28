/*
 * Keeps users, their files, analytics batches and rate buckets in PostgreSQL through libpq. Open
 * connects, brings the tables to the newest version in one transaction and puts that connection
 * into a pool as its first. The store's operations then pass a piece of work to Run, which lends
 * it a pooled connection wrapped in a Session, cleans up after a failure and returns the
 * connection. The pool's idle list and its count of open connections are shared between threads
 * under one mutex. Work may be run twice, so it must bear a second run from the start.
 */
#include "PostgresStore.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

// The layout's version is the one row of nerilo_schema; MIGRATIONS[v] takes version v to v + 1, the same
// steps as the SQLite store's. Times are seconds since 1970 (UTC).

namespace backup {
namespace {

// A database remembers only how many of these steps it has taken, so a new step goes at the end;
// an edit to an old one would not reach databases already past it. A step may hold several
// statements, which is why Script runs it and not Exec.
const char* const MIGRATIONS[] = {
    ("CREATE TABLE users (name TEXT PRIMARY KEY, hash TEXT NOT NULL, created BIGINT NOT NULL,"
     " retired BOOLEAN NOT NULL);"
     "CREATE TABLE files (user_name TEXT NOT NULL REFERENCES users (name), name TEXT NOT NULL,"
     " bytes BYTEA NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY (user_name, name));"),
    ("CREATE TABLE analytics_batches (id BIGSERIAL PRIMARY KEY, install_id TEXT NOT NULL,"
     " received BIGINT NOT NULL);"
     "CREATE TABLE analytics_events (batch BIGINT NOT NULL REFERENCES analytics_batches (id),"
     " seq INTEGER NOT NULL, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,"
     " PRIMARY KEY (batch, seq));"),
    // Unlogged: a crash may forget some tries, and no try costs a flush of the write-ahead log.
    ("CREATE UNLOGGED TABLE rate_buckets (key TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL,"
     " updated DOUBLE PRECISION NOT NULL);"),
};
// Follows from the list: three steps make version 3, and adding a fourth raises it without another
// edit.
constexpr int SCHEMA_VERSION = static_cast<int>(std::size(MIGRATIONS));
// Any number, the same in every instance: the advisory lock under which one of them migrates.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(7261390)";
// The SQLSTATE of a unique violation, by which AddUser tells a name in use from a real failure.
constexpr const char* UNIQUE_VIOLATION = "23505";
constexpr unsigned TRIES_PER_SWEEP = 4096;

// Returned as decimal text because Exec sends it as a text parameter; the SQL casts it back with
// ::bigint.
std::string Now() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Owns one PGresult and clears it exactly once: a move leaves null behind, and PQclear ignores
// null.
class Result {
public:
    explicit Result(PGresult* result) : _result(result) {}
    ~Result() { PQclear(_result); }
    Result(Result&& other) noexcept : _result(std::exchange(other._result, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    // Success has two forms, COMMAND_OK for statements without rows and TUPLES_OK for those that
    // return a set, even an empty one.
    [[nodiscard]] bool ok() const {
        const ExecStatusType status = PQresultStatus(_result);
        return _result != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
    }
    [[nodiscard]] bool Is(const char* state) const {
        const char* code = PQresultErrorField(_result, PG_DIAG_SQLSTATE);
        return code != nullptr && std::string_view(code) == state;
    }
    // Zero for a failed statement as well as for an empty set, so a caller that must tell them
    // apart asks ok() first.
    [[nodiscard]] int rows() const { return ok() ? PQntuples(_result) : 0; }
    // libpq gives the count as text, empty for commands that have none, which atoll turns into 0.
    [[nodiscard]] long long affected() const { return ok() ? std::atoll(PQcmdTuples(_result)) : 0; }
    // Built with the length libpq reports, since a file's bytes may contain zeros that would cut a
    // C string short.
    [[nodiscard]] std::string Value(int row, int column) const {
        return {PQgetvalue(_result, row, column),
                static_cast<std::size_t>(PQgetlength(_result, row, column))};
    }

private:
    PGresult* _result;
};

// Only a view: the bytes must live until Exec returns. `binary` sends them raw, as PutFile does
// for a BYTEA column.
struct Param {
    std::string_view bytes;
    bool binary = false;
};

} // namespace

/// One connection for the length of one call: statements, and whether the connection was lost before
/// anything reached the server.
class PostgresStore::Session {
public:
    explicit Session(PGconn* connection) : _connection(connection) {}

    // Sends one statement with its values apart from the SQL, so they need no quoting.
    // PQexecParams takes a single statement only; several go through Script.
    Result Exec(const char* sql, std::initializer_list<Param> params = {}, bool binaryResult = false) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Param& param : params) {
            values.push_back(param.bytes.data());
            lengths.push_back(static_cast<int>(param.bytes.size()));
            formats.push_back(param.binary ? 1 : 0);
        }
        // Text parameters are read up to their length only when binary; text ones must end in a zero.
        std::vector<std::string> texts;
        // The reserve is needed for correctness: if the vector grew, its strings would move, and
        // the c_str() pointers already stored for short ones would dangle.
        texts.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (formats[i] == 0) {
                values[i] = texts.emplace_back(values[i], static_cast<std::size_t>(lengths[i])).c_str();
            }
        }
        Result result(PQexecParams(_connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   lengths.data(), formats.data(), binaryResult ? 1 : 0));
        // Only the first statement can set the flag. Once one has run, a lost connection is
        // reported as Failed and Run does not repeat the work.
        if (!result.ok() && _statements == 0 && PQstatus(_connection) == CONNECTION_BAD) {
            _lostBeforeAnything = true;
        }
        ++_statements;
        return result;
    }
    // Several statements without parameters, as one script.
    Result Script(const char* sql) {
        // PQexec stops at the first statement that fails and returns that error; otherwise it
        // returns the last statement's result. Inside an open transaction the whole script belongs
        // to it.
        ++_statements;
        return Result(PQexec(_connection, sql));
    }
    // Ends an open transaction that is not to be committed; harmless when there is none.
    void Rollback() { PQclear(PQexec(_connection, "ROLLBACK")); }

    [[nodiscard]] bool lostBeforeAnything() const { return _lostBeforeAnything; }

private:
    PGconn* _connection;
    int _statements = 0;
    bool _lostBeforeAnything = false;
};

// Opens a connection that the caller owns, or returns null with the reason in `error`. Both Open
// and Run come here, so pooled connections all get the same setup.
PGconn* PostgresStore::Connect(std::string& error) const {
    // The connection string comes last, so that whatever it says itself wins over these defaults.
    const char* keywords[] = {"connect_timeout", "keepalives_idle", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "30", "nerilo-backup-server", _conninfo.c_str(), nullptr};
    // The final 1 lets libpq expand `dbname` as a whole connection string or URI instead of taking
    // it as a plain database name.
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        // A failed attempt still returns an object that must be freed, and only after its message
        // was copied, since the text belongs to it.
        PQfinish(connection);
        return nullptr;
    }
    // Notices ("relation already exists, skipping") are no news for an operator.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // A query stuck behind a lock or a server under strain gives up well inside the client's time-out.
    PQclear(PQexec(connection, "SET statement_timeout = 5000"));
    return connection;
}

// Creates or upgrades the tables and returns a ready store; on failure it returns null, with the
// transaction rolled back and the connection closed.
std::unique_ptr<BackupStore> PostgresStore::Open(const std::string& conninfo, std::string& error,
                                                 Settings settings) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(conninfo, settings));
    PGconn* connection = store->Connect(error);
    if (connection == nullptr) {
        error = "cannot connect to PostgreSQL: " + error;
        return nullptr;
    }
    Session session(connection);
    // The message is copied before the rollback, because the next command on the connection
    // replaces it.
    const auto fail = [&](const std::string& what) {
        error = what + ": " + PQerrorMessage(connection);
        while (!error.empty() && error.back() == '\n') {
            error.pop_back();
        }
        session.Rollback();
        PQfinish(connection);
        return nullptr;
    };
    // The lock lasts until the transaction ends, so BEGIN has to come first. A second instance
    // starting meanwhile waits here and then reads the version the first one committed; Connect's
    // statement timeout bounds that wait too.
    if (!session.Exec("BEGIN").ok() || !session.Exec(MIGRATION_LOCK).ok() ||
        !session.Exec("CREATE TABLE IF NOT EXISTS nerilo_schema (version INTEGER NOT NULL)").ok()) {
        return fail("cannot prepare the store");
    }
    Result version = session.Exec("SELECT version FROM nerilo_schema");
    if (!version.ok() || version.rows() > 1) {
        return fail("the database is not a backup store this server reads");
    }
    // An empty table is a new database and counts as version 0, so each step runs.
    const int current = version.rows() == 0 ? 0 : std::atoi(version.Value(0, 0).c_str());
    // A store from a newer server is left untouched, as its tables may not be what these
    // statements expect.
    if (current > SCHEMA_VERSION) {
        error = "the database holds a newer backup store (version " + std::to_string(current) +
                ") than this server reads (" + std::to_string(SCHEMA_VERSION) + ")";
        session.Rollback();
        PQfinish(connection);
        return nullptr;
    }
    // A database at version 1 runs MIGRATIONS[1] and MIGRATIONS[2] and ends at 3; one already at 3
    // runs none.
    for (int step = current; step < SCHEMA_VERSION; ++step) {
        if (!session.Script(MIGRATIONS[step]).ok()) {
            return fail("cannot bring the store to version " + std::to_string(step + 1));
        }
    }
    const std::string newest = std::to_string(SCHEMA_VERSION);
    // Delete and insert leave exactly one row whether or not there was one before. The steps and
    // the new version are committed together, so a crash midway leaves the old version with the
    // old tables.
    if (!session.Exec("DELETE FROM nerilo_schema").ok() ||
        !session.Exec("INSERT INTO nerilo_schema (version) VALUES ($1::integer)", {{newest}}).ok() ||
        !session.Exec("COMMIT").ok()) {
        return fail("cannot record the store's version");
    }
    store->_idle.push_back(connection);
    store->_open = 1;
    return store;
}

// Closes the idle connections only; one lent to a running call is not in the list, so calls must
// have ended by now.
PostgresStore::~PostgresStore() {
    for (PGconn* connection : _idle) {
        PQfinish(connection);
    }
}

// Lends a connection to `work` and takes it back. `_open` counts idle and lent connections
// together and stays within the configured limit. The outcome is that of the work, or Failed when
// no connection came free in time or none could be made.
BackupStore::Outcome PostgresStore::Run(const std::function<Outcome(Session&)>& work) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        PGconn* connection = nullptr;
        {
            std::unique_lock lock(_mutex);
            if (!_returned.wait_for(lock, _settings.wait,
                                    [&] { return !_idle.empty() || _open < _settings.connections; })) {
                return Outcome::Failed;
            }
            if (!_idle.empty()) {
                connection = _idle.back();
                _idle.pop_back();
            } else {
                // The place is claimed under the lock but the connecting happens outside it, so a
                // slow server does not hold up threads that only want an idle connection.
                ++_open;
            }
        }
        // Null means a new place in the pool, a bad status a dead connection to be replaced in its
        // old place; PQfinish accepts null.
        if (connection == nullptr || PQstatus(connection) == CONNECTION_BAD) {
            PQfinish(connection);
            std::string error;
            connection = Connect(error);
        }
        if (connection == nullptr) {
            std::lock_guard lock(_mutex);
            // Gives the claimed place back; otherwise each failed attempt would shrink the pool
            // for good.
            --_open;
            _returned.notify_one();
            return Outcome::Failed;
        }
        Session session(connection);
        const Outcome outcome = work(session);
        // Work that failed after BEGIN leaves its transaction open, and the next borrower would
        // find itself inside it.
        if (outcome == Outcome::Failed && PQstatus(connection) == CONNECTION_OK) {
            session.Rollback();
        }
        {
            std::lock_guard lock(_mutex);
            // A dead connection goes back too, still counted in `_open`; whoever takes it next
            // replaces it.
            _idle.push_back(connection);
            _returned.notify_one();
        }
        // After a database restart an idle connection may look fine until its first statement
        // fails. It is then at the back of the list, so the second attempt, unless another thread
        // took it, finds it bad and connects anew.
        if (!(outcome == Outcome::Failed && session.lostBeforeAnything())) {
            return outcome;
        }
    }
    return Outcome::Failed;
}

// Retired users keep their row, so the primary key makes their names Taken as well and a name is
// not given out again.
BackupStore::Outcome PostgresStore::AddUser(std::string_view userName, std::string_view passwordHash) {
    const std::string now = Now();
    return Run([&](Session& session) {
        const Result insert = session.Exec(
            "INSERT INTO users (name, hash, created, retired) VALUES ($1, $2, $3::bigint, false)",
            {{userName}, {passwordHash}, {now}});
        return insert.ok() ? Outcome::Done : insert.Is(UNIQUE_VIOLATION) ? Outcome::Taken : Outcome::Failed;
    });
}

// A retired user gives NotFound, just like one that never existed.
BackupStore::Hash PostgresStore::PasswordHash(std::string_view userName) {
    Hash hash;
    hash.outcome = Run([&](Session& session) {
        const Result select =
            session.Exec("SELECT hash FROM users WHERE name = $1 AND NOT retired", {{userName}});
        if (!select.ok()) {
            return Outcome::Failed;
        }
        if (select.rows() == 0) {
            return Outcome::NotFound;
        }
        hash.hash = select.Value(0, 0);
        return Outcome::Done;
    });
    return hash;
}

BackupStore::Outcome PostgresStore::PutFile(std::string_view userName, std::string_view name,
                                            std::string_view bytes) {
    const std::string now = Now();
    return Run([&](Session& session) {
        // One statement, so one transaction: the user name is locked against being retired meanwhile.
        const Result upsert = session.Exec(
            "WITH u AS (SELECT name FROM users WHERE name = $1 AND NOT retired FOR SHARE)"
            " INSERT INTO files (user_name, name, bytes, updated) SELECT u.name, $2, $3, $4::bigint FROM u"
            " ON CONFLICT (user_name, name) DO UPDATE SET bytes = EXCLUDED.bytes, updated = EXCLUDED.updated",
            {{userName}, {name}, {bytes, true}, {now}});
        // An insert and an overwrite both count one row. A missing or retired user leaves `u`
        // empty, so nothing is written and the count is 0.
        return !upsert.ok() ? Outcome::Failed : upsert.affected() == 1 ? Outcome::Done : Outcome::NotFound;
    });
}

// Asks for a binary result, so the BYTEA column arrives as raw bytes and not in its escaped text
// form.
BackupStore::File PostgresStore::GetFile(std::string_view userName, std::string_view name) {
    File file;
    file.outcome = Run([&](Session& session) {
        const Result select = session.Exec("SELECT f.bytes FROM files f JOIN users u ON u.name = f.user_name"
                                           " WHERE f.user_name = $1 AND f.name = $2 AND NOT u.retired",
                                           {{userName}, {name}}, true);
        if (!select.ok()) {
            return Outcome::Failed;
        }
        if (select.rows() == 0) {
            return Outcome::NotFound;
        }
        file.bytes = select.Value(0, 0);
        return Outcome::Done;
    });
    return file;
}

// FOR UPDATE here conflicts with PutFile's FOR SHARE: an upload that came first is committed
// before the delete below looks for files, and one that comes later waits and then finds the user
// retired.
BackupStore::Outcome PostgresStore::DeleteFileAndRetire(std::string_view userName, std::string_view name) {
    return Run([&](Session& session) {
        if (!session.Exec("BEGIN").ok()) {
            return Outcome::Failed;
        }
        const Result user =
            session.Exec("SELECT 1 FROM users WHERE name = $1 AND NOT retired FOR UPDATE", {{userName}});
        if (!user.ok()) {
            return Outcome::Failed;
        }
        const Result erase =
            session.Exec("DELETE FROM files WHERE user_name = $1 AND name = $2", {{userName}, {name}});
        if (!erase.ok()) {
            return Outcome::Failed;
        }
        // The delete may already have run by now, so the rollback undoes it along with releasing
        // the lock.
        if (user.rows() == 0 || erase.affected() == 0) {
            session.Rollback();
            return Outcome::NotFound;
        }
        // The other files of this user name, if a client kept more than one, go with it.
        const bool retired =
            session.Exec("DELETE FROM files WHERE user_name = $1", {{userName}}).ok() &&
            session.Exec("UPDATE users SET retired = true WHERE name = $1", {{userName}}).ok() &&
            session.Exec("COMMIT").ok();
        // If one of the three failed, the rest were skipped, and Run rolls back the open
        // transaction.
        return retired ? Outcome::Done : Outcome::Failed;
    });
}

// The events travel as one JSON array of [time, name, params] triples, so a batch of any size
// needs three parameters. The ordinality starts at 1, so the first event gets seq 0. A batch
// without events still stores its own row.
BackupStore::Outcome PostgresStore::AddAnalyticsBatch(const AnalyticsBatch& batch) {
    nlohmann::json events = nlohmann::json::array();
    for (const AnalyticsBatch::Event& event : batch.events) {
        events.push_back({event.time, event.name, event.params});
    }
    // dump() throws on text that is not valid UTF-8; at this point no connection has been borrowed
    // yet.
    const std::string eventsText = events.dump();
    const std::string now = Now();
    return Run([&](Session& session) {
        // One statement, so one transaction: the batch and all of its events, or nothing.
        const Result insert =
            session.Exec("WITH b AS (INSERT INTO analytics_batches (install_id, received) VALUES ($1, "
                         "$2::bigint) RETURNING id)"
                         " INSERT INTO analytics_events (batch, seq, time, name, params)"
                         " SELECT b.id, e.ord - 1, e.value->>0, e.value->>1, e.value->>2"
                         " FROM b, json_array_elements($3::json) WITH ORDINALITY AS e (value, ord)",
                         {{batch.installId}, {now}, {eventsText}});
        return insert.ok() ? Outcome::Done : Outcome::Failed;
    });
}

// A token bucket per key, refilled by elapsed time and capped at `burst`. With 6 per minute and a
// burst of 3, a new key is stored with 2 tokens left; after three quick tries it is at 0, and the
// next is refused until 10 seconds have brought back one token.
BackupStore::Outcome PostgresStore::TakeTry(std::string_view key, double perMinute, double burst) {
    const std::string rate = std::to_string(perMinute);
    const std::string most = std::to_string(burst);
    // A bucket that has refilled to the full burst behaves like a missing one, so sweeping it away
    // changes no answer and keeps the table small.
    const bool sweep = ++_tries % TRIES_PER_SWEEP == 0;
    return Run([&](Session& session) {
        // The database's clock, so that instances whose clocks differ count alike.
        if (sweep) {
            (void)session.Exec(
                "DELETE FROM rate_buckets WHERE tokens + (extract(epoch FROM clock_timestamp())"
                " - updated) * $1::float8 / 60.0 >= $2::float8",
                {{rate}, {most}});
        }
        // Check and update are one statement on a locked row, so two instances cannot spend the
        // same token. GREATEST keeps a clock that stepped back from draining the bucket.
        const Result take = session.Exec("INSERT INTO rate_buckets AS r (key, tokens, updated)"
                                         " VALUES ($1, $3::float8 - 1, extract(epoch FROM clock_timestamp()))"
                                         " ON CONFLICT (key) DO UPDATE SET"
                                         " tokens = LEAST($3::float8, r.tokens + GREATEST(0, "
                                         "EXCLUDED.updated - r.updated) * $2::float8 / 60.0)"
                                         " - 1, updated = EXCLUDED.updated"
                                         " WHERE LEAST($3::float8, r.tokens + GREATEST(0, EXCLUDED.updated - "
                                         "r.updated) * $2::float8 / 60.0) >= 1"
                                         " RETURNING r.tokens",
                                         {{key}, {rate}, {most}});
        // When less than one token is there, the WHERE stops the update and no row comes back. The
        // row stays as it was, so refused tries do not delay the refill.
        return !take.ok() ? Outcome::Failed : take.rows() == 1 ? Outcome::Done : Outcome::Refused;
    });
}

// Queries a real table, so it fails when the server answers but the store's layout is gone; rows()
// is 0 on an error.
BackupStore::Outcome PostgresStore::Check() {
    return Run([](Session& session) {
        return session.Exec("SELECT version FROM nerilo_schema").rows() == 1 ? Outcome::Done
                                                                             : Outcome::Failed;
    });
}

} // namespace backup
