#pragma once

#include "BackupServer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace backup::testing {

inline constexpr const char* TEST_API_KEY = "0123456789ab";

/// Settings that keep tests fast: the cheapest password hash libsodium allows and room for many requests.
inline ServiceSettings FastSettings() {
    ServiceSettings settings;
    settings.apiKey = TEST_API_KEY;
    settings.hashCost = {.operations = 1, .memoryBytes = 8 * 1024};
    settings.perAddress = {.perMinute = 6000.0, .burst = 1000.0};
    settings.perUser = {.perMinute = 6000.0, .burst = 1000.0};
    return settings;
}

/// The real backup server on 127.0.0.1 with an in-memory store, and every log line it wrote. `mount`
/// adds handlers to the service before the server starts.
class LoopbackServer {
public:
    using Mount = std::function<void(BackupService&, BackupStore&)>;

    explicit LoopbackServer(ServiceSettings settings = FastSettings(),
                            std::string storeFile = ":memory:", const Mount& mount = {},
                            ListenSettings listen = Listening()) {
        std::string error;
        _store = BackupStore::Open(storeFile, error);
        EXPECT_TRUE(_store) << error;
        _service = std::make_unique<BackupService>(std::move(settings), *_store);
        if (mount) {
            mount(*_service, *_store);
        }
        _server = std::make_unique<BackupServer>(*_service, [this](const std::string& line) {
            {
                std::lock_guard lock(_mutex);
                _lines.push_back(line);
            }
            _lineAdded.notify_all();
        });
        const auto started = _server->Start(listen);
        EXPECT_FALSE(started) << *started;
    }
    ~LoopbackServer() { _server->Stop(); }

    /// 127.0.0.1 on a free port, eight workers.
    static ListenSettings Listening() {
        ListenSettings listen;
        listen.port = 0;
        listen.threads = 8;
        return listen;
    }

    [[nodiscard]] int port() const { return _server->port(); }
    [[nodiscard]] std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }
    // The server logs a request after its answer has gone out, so a client can read the log before the
    // line of its last request is there: wait for `atLeast` lines, for up to two seconds.
    [[nodiscard]] std::vector<std::string> lines(std::size_t atLeast = 0) {
        std::unique_lock lock(_mutex);
        _lineAdded.wait_for(lock, std::chrono::seconds(2), [&] { return _lines.size() >= atLeast; });
        return _lines;
    }
    BackupStore& store() { return *_store; }

private:
    std::unique_ptr<BackupStore> _store;
    std::unique_ptr<BackupService> _service;
    std::unique_ptr<BackupServer> _server;
    std::mutex _mutex;
    std::condition_variable _lineAdded;
    std::vector<std::string> _lines;
};

} // namespace backup::testing
