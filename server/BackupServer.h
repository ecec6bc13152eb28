#pragma once

#include "BackupService.h"
#include "ConnectionGate.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    /// Plain HTTP goes through the accept layer (ConnectionGate) with these bounds: a request whole
    /// within the read time-out, the next request's first byte within the idle time-out.
    int idleTimeoutSeconds = 5;
    std::size_t maxConnectionsPerAddress = 32;
    std::size_t maxConnections = 20000;
    /// Peers (a load balancer on the same host or network) whose X-Forwarded-For names the client: the
    /// rate limits then count the client's address, and the proxy's connections are not bounded.
    std::vector<std::string> trustedProxies;
};

/// The backup service on a socket, with one log line per request that names no secret. Plain HTTP (on
/// loopback, or behind a load balancer that ends TLS) is read by the accept layer, so that no slow client
/// holds a worker; HTTPS is served by cpp-httplib's own loop, whose only bound is a time-out per read.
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
    class Processor;
    [[nodiscard]] ConnectionGate::Answer Serve(const std::string& peer, const std::string& request);

    ListenSettings _listen;
    std::unique_ptr<httplib::Server> _server;
    Processor* _processor = nullptr;
    std::unique_ptr<ConnectionGate> _gate;
    std::thread _thread;
    int _port = 0;
};

} // namespace backup
