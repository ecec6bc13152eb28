#pragma once

#include "server/PostgresCluster.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace backup::testing {

enum class StoreKind { Sqlite, Postgres };

/// Tests that run once on each store: `location()` is a new empty store of the kind (a SQLite file in a
/// temporary folder, or a new database on the process's PostgreSQL cluster), `Count` reads it directly.
/// Without PostgreSQL installed its runs are skipped with the reason.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        if (GetParam() == StoreKind::Sqlite) {
            _location = (_folder / "backup.db").string();
            return;
        }
        std::string why;
        _cluster = PostgresCluster::Shared(why);
        if (_cluster == nullptr) {
            GTEST_SKIP() << why;
        }
        _location = _cluster->NewDatabase();
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    [[nodiscard]] const std::string& location() const { return _location; }
    [[nodiscard]] const std::filesystem::path& folder() const { return _folder; }
    [[nodiscard]] PostgresCluster* cluster() const { return _cluster; }

    /// The first column of the first row of `sql`, as a number; -1 when it fails.
    [[nodiscard]] long long Count(const std::string& sql) const {
        if (GetParam() == StoreKind::Postgres) {
            PGconn* db = PQconnectdb(_location.c_str());
            PGresult* result = PQexec(db, sql.c_str());
            const long long count = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                                        ? std::atoll(PQgetvalue(result, 0, 0))
                                        : -1;
            PQclear(result);
            PQfinish(db);
            return count;
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(_location.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
        const long long count = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
        sqlite3_finalize(query);
        sqlite3_close(db);
        return count;
    }
    /// Runs `sql` on the store directly; false when it fails.
    bool Execute(const std::string& sql) const {
        if (GetParam() == StoreKind::Postgres) {
            PGconn* db = PQconnectdb(_location.c_str());
            PGresult* result = PQexec(db, sql.c_str());
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            PQfinish(db);
            return ok;
        }
        sqlite3* db = nullptr;
        sqlite3_open(_location.c_str(), &db);
        const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

private:
    std::filesystem::path _folder;
    std::string _location;
    PostgresCluster* _cluster = nullptr;
};

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

#define NERILO_ON_BOTH_STORES(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Stores, Suite,                                                                                       \
        ::testing::Values(backup::testing::StoreKind::Sqlite, backup::testing::StoreKind::Postgres),         \
        backup::testing::StoreName)

} // namespace backup::testing
