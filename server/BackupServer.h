#pragma once

#include "BackupService.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace backup {

/// How the server listens.
struct ListenSettings {
    std::string host = "127.0.0.1";
    /// 0 picks a free port (tests).
    int port = 8443;
    /// PEM files of the certificate chain and its private key; both empty serves plain HTTP, which is
    /// only allowed on a loopback address.
    std::string certificateFile;
    std::string privateKeyFile;
    /// Connections served at the same time.
    int threads = 64;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
};

/// The backup service on a socket: HTTPS (or HTTP on loopback) through cpp-httplib, on a thread of its
/// own, with one log line per request that names no secret.
class BackupServer {
public:
    using LogSink = std::function<void(const std::string& line)>;

    BackupServer(BackupService& service, LogSink log);
    ~BackupServer();
    BackupServer(const BackupServer&) = delete;
    BackupServer& operator=(const BackupServer&) = delete;

    /// Binds and starts serving; an error text when the address, the certificates or the host (plain
    /// HTTP away from loopback) are not usable.
    [[nodiscard]] std::optional<std::string> Start(const ListenSettings& settings);
    /// The port actually bound.
    [[nodiscard]] int port() const { return _port; }
    /// Stops accepting, finishes the requests in flight and joins the thread.
    void Stop();

    /// Sends every request that `server` receives to `service` and gives the errors httplib raises
    /// itself (a request too large or malformed) the service's JSON form.
    static void Route(httplib::Server& server, BackupService& service);

    /// True for 127.0.0.0/8, ::1 and "localhost".
    [[nodiscard]] static bool IsLoopback(const std::string& host);

private:
    BackupService& _service;
    LogSink _log;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

} // namespace backup
