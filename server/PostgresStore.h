#pragma once

#include "BackupStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

struct pg_conn;

namespace backup {

/// The store on a PostgreSQL server, which any number of instances share: each call is one transaction
/// on a connection of a small pool. A connection the server dropped (a restart, a network cut) is made
/// again at its next use; the call that met the cut fails, unless nothing of it had reached the server,
/// in which case it is sent once more on the new connection.
class PostgresStore final : public BackupStore {
public:
    struct Settings {
        /// Connections at most; a call waits up to `wait` for a free one and fails after.
        int connections = 16;
        std::chrono::milliseconds wait{3000};
    };

    /// Connects with `conninfo` (a libpq connection string or URI) and brings the tables up to date,
    /// under a lock, so that instances starting together migrate once.
    [[nodiscard]] static std::unique_ptr<BackupStore> Open(const std::string& conninfo, std::string& error,
                                                           Settings settings);
    ~PostgresStore() override;

    [[nodiscard]] Outcome AddUser(std::string_view userName, std::string_view passwordHash) override;
    [[nodiscard]] Hash PasswordHash(std::string_view userName) override;
    [[nodiscard]] Outcome PutFile(std::string_view userName, std::string_view name,
                                  std::string_view bytes) override;
    [[nodiscard]] File GetFile(std::string_view userName, std::string_view name) override;
    [[nodiscard]] Outcome DeleteFileAndRetire(std::string_view userName, std::string_view name) override;
    [[nodiscard]] Outcome AddAnalyticsBatch(const AnalyticsBatch& batch) override;
    [[nodiscard]] Outcome TakeTry(std::string_view key, double perMinute, double burst) override;
    [[nodiscard]] Outcome Check() override;

    class Session;

private:
    PostgresStore(std::string conninfo, Settings settings)
        : _conninfo(std::move(conninfo)), _settings(settings) {}
    [[nodiscard]] pg_conn* Connect(std::string& error) const;
    /// Runs `work` on a pooled connection; Failed when none is free in time or it cannot connect.
    Outcome Run(const std::function<Outcome(Session&)>& work);

    std::string _conninfo;
    Settings _settings;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<pg_conn*> _idle;
    int _open = 0;
    std::atomic<unsigned> _tries{0};
};

} // namespace backup
