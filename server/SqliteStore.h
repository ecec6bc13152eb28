#pragma once

#include "BackupStore.h"
#include "RateLimiter.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

namespace backup {

/// The store in one SQLite file (WAL, synchronous=FULL): the embedded default for one instance. One
/// connection, used by one thread at a time. One instance owns the file, so its rate buckets live in
/// memory: counting tries in the file would cost a synchronous write per request for nothing shared.
class SqliteStore final : public BackupStore {
public:
    /// Opens (creating when new) the store at `file`; ":memory:" gives a store that lives in memory.
    [[nodiscard]] static std::unique_ptr<BackupStore> Open(const std::filesystem::path& file,
                                                           std::string& error);
    ~SqliteStore() override;

    [[nodiscard]] Outcome AddUser(std::string_view userName, std::string_view passwordHash) override;
    [[nodiscard]] Hash PasswordHash(std::string_view userName) override;
    [[nodiscard]] Outcome PutFile(std::string_view userName, std::string_view name,
                                  std::string_view bytes) override;
    [[nodiscard]] File GetFile(std::string_view userName, std::string_view name) override;
    [[nodiscard]] Outcome DeleteFileAndRetire(std::string_view userName, std::string_view name) override;
    [[nodiscard]] Outcome AddAnalyticsBatch(const AnalyticsBatch& batch) override;
    [[nodiscard]] Outcome TakeTry(std::string_view key, double perMinute, double burst) override;
    [[nodiscard]] Outcome Check() override;

private:
    explicit SqliteStore(sqlite3* db) : _db(db) {}
    [[nodiscard]] bool Execute(const char* sql);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
    RateLimiter::Settings _triesSettings;
    std::unique_ptr<RateLimiter> _tries;
};

} // namespace backup
