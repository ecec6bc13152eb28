#pragma once

#include "AnalyticsBatch.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace backup {

/// The server's store: the issued user names (each with its password hash), the files kept under them,
/// the app's analytics batches, and the rate buckets of transfer codes. Every change is one
/// committed transaction, so whatever a call reported as done survives the process being killed; every
/// call that could not reach or use the store says Failed and changes nothing it did not commit.
/// Thread-safe. Values reach the database only as bound parameters.
class BackupStore {
public:
    enum class Outcome { Done, NotFound, Taken, Refused, Failed };

    struct Hash {
        Outcome outcome = Outcome::Failed;
        std::string hash;
    };
    struct File {
        Outcome outcome = Outcome::Failed;
        std::string bytes;
    };

    /// Opens the store at `location`: a PostgreSQL connection string ("postgresql://..." or key=value
    /// words with dbname=) or else a SQLite file (":memory:" lives in memory). Creates the tables when
    /// they are missing and brings an older layout up to date. Nothing and an error text in `error`
    /// when it cannot be opened or is not a store of ours.
    [[nodiscard]] static std::unique_ptr<BackupStore> Open(const std::string& location, std::string& error);
    /// True for a location Open reads as PostgreSQL.
    [[nodiscard]] static bool IsPostgres(std::string_view location);

    virtual ~BackupStore() = default;

    /// Records a newly issued user name with its password hash; Taken when the name was ever issued.
    [[nodiscard]] virtual Outcome AddUser(std::string_view userName, std::string_view passwordHash) = 0;
    /// The password hash of a user name that is issued and not retired; NotFound otherwise.
    [[nodiscard]] virtual Hash PasswordHash(std::string_view userName) = 0;
    /// Stores `bytes` as `name` under a user name that is still in use, replacing the file kept before.
    [[nodiscard]] virtual Outcome PutFile(std::string_view userName, std::string_view name,
                                          std::string_view bytes) = 0;
    /// The file `name` kept under a user name still in use.
    [[nodiscard]] virtual File GetFile(std::string_view userName, std::string_view name) = 0;
    /// Removes the file `name` and retires the user name: its code no longer opens anything.
    [[nodiscard]] virtual Outcome DeleteFileAndRetire(std::string_view userName, std::string_view name) = 0;
    /// Stores a batch of analytics events, all of it or nothing.
    [[nodiscard]] virtual Outcome AddAnalyticsBatch(const AnalyticsBatch& batch) = 0;
    /// Takes one try from the bucket of `key`, which holds `burst` tries and refills at `perMinute`; on
    /// PostgreSQL the bucket lives in the database, so every instance on it draws from the same one.
    /// Refused when empty.
    [[nodiscard]] virtual Outcome TakeTry(std::string_view key, double perMinute, double burst) = 0;
    /// Done when the store answers a query now.
    [[nodiscard]] virtual Outcome Check() = 0;

protected:
    BackupStore() = default;
    BackupStore(const BackupStore&) = delete;
    BackupStore& operator=(const BackupStore&) = delete;
};

} // namespace backup
