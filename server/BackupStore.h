#pragma once

#include "AnalyticsBatch.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace backup {

/// The server's store: one SQLite database with the issued user names (each with its password hash),
/// the files kept under them and the app's analytics batches. Every change is one committed transaction (WAL,
/// synchronous=FULL), so whatever a call reported as done survives the process being killed. Thread-safe: one
/// connection, used by one thread at a time. Values reach SQLite only as bound parameters.
class BackupStore {
public:
    enum class Outcome { Done, NotFound, Taken, Failed };

    struct Hash {
        Outcome outcome = Outcome::Failed;
        std::string hash;
    };
    struct File {
        Outcome outcome = Outcome::Failed;
        std::string bytes;
    };

    /// Opens (creating when new) the store at `file`; ":memory:" gives a store that lives in memory.
    /// Nothing and an error text in `error` when the file cannot be opened or is not a store of ours.
    [[nodiscard]] static std::unique_ptr<BackupStore> Open(const std::filesystem::path& file,
                                                           std::string& error);
    ~BackupStore();
    BackupStore(const BackupStore&) = delete;
    BackupStore& operator=(const BackupStore&) = delete;

    /// Records a newly issued user name with its password hash; Taken when the name was ever issued.
    [[nodiscard]] Outcome AddUser(std::string_view userName, std::string_view passwordHash);
    /// The password hash of a user name that is issued and not retired; NotFound otherwise.
    [[nodiscard]] Hash PasswordHash(std::string_view userName);
    /// Stores `bytes` as `name` under a user name that is still in use, replacing the file kept before.
    [[nodiscard]] Outcome PutFile(std::string_view userName, std::string_view name, std::string_view bytes);
    /// The file `name` kept under a user name still in use.
    [[nodiscard]] File GetFile(std::string_view userName, std::string_view name);
    /// Removes the file `name` and retires the user name: its code no longer opens anything.
    [[nodiscard]] Outcome DeleteFileAndRetire(std::string_view userName, std::string_view name);
    /// Stores a batch of analytics events, all of it or nothing.
    [[nodiscard]] Outcome AddAnalyticsBatch(const AnalyticsBatch& batch);

private:
    explicit BackupStore(sqlite3* db) : _db(db) {}
    [[nodiscard]] bool Execute(const char* sql);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

} // namespace backup
