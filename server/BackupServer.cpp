/*
 * Runs the backup service over httplib in one of two ways. With a certificate, httplib's TLS
 * server accepts connections itself on _thread. Without one, ConnectionGate takes the connections
 * and passes each request's bytes to Serve, where an httplib server that never listens parses and
 * routes them from memory. Both ways share the routes, the body limit and the log line. Start
 * chooses the way and returns an error text or nothing; Stop ends whichever is running.
 */
#include "BackupServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/socket.h>

namespace backup {

// httplib's reading and routing of one request, given the bytes the accept layer read.
class BackupServer::Processor : public httplib::Server {
public:
    // process_request is protected in httplib::Server, hence the subclass. The false does not
    // force the connection shut; httplib reports through `closed` whether it should end.
    bool Process(httplib::Stream& stream, bool& closed, const std::function<void(httplib::Request&)>& setup) {
        return process_request(stream, false, closed, setup);
    }
};

namespace {

// httplib listens with a queue of five pending connections; hundreds of clients connecting at once
// would see their connections dropped and retried for seconds. The socket is listened on again with
// the system's largest queue once it is bound.
template <typename Base>
class WideListening : public Base {
public:
    using Base::Base;
    // httplib sets svr_sock_ when it binds, so this must run after a successful bind.
    void WidenQueue() { ::listen(this->svr_sock_, SOMAXCONN); }
};

// gmtime_r fills the caller's struct, where gmtime would share one between the threads that log.
// The text takes 20 of the 32 bytes.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Address, method, path as the service names it (a known path, or the mount a path falls under: never
// the rest of a path, which a client could fill with anything), status, sizes. The query and every
// header stay out.
std::string RequestLine(const BackupService& service, const httplib::Request& request,
                        const httplib::Response& response) {
    std::string method = request.method.size() > 10 ? request.method.substr(0, 10) : request.method;
    for (char& c : method) {
        if (c < 'A' || c > 'Z') {
            c = '?';
        }
    }
    return UtcNow() + " " + request.remote_addr + " " + method + " " + service.LoggedPath(request.path) +
           " " + std::to_string(response.status) + " in=" + std::to_string(request.body.size()) +
           " out=" + std::to_string(response.body.size());
}

// One request's bytes, read whole by the accept layer, in; the answer out.
class BufferStream : public httplib::Stream {
public:
    // Keeps references, not copies: both strings must outlive the stream, as Serve's parameters
    // do.
    BufferStream(const std::string& request, const std::string& peer) : _request(request), _peer(peer) {}

    bool is_readable() const override { return _offset < _request.size(); }
    bool is_writable() const override { return true; }
    // Returns 0 once the bytes are used up, which httplib takes as the end of the input. Ten bytes
    // read four at a time come back as 4, 4, 2 and 0. _offset never passes the size, so the
    // subtraction cannot wrap.
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t count = std::min(size, _request.size() - _offset);
        std::memcpy(ptr, _request.data() + _offset, count);
        _offset += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        _answer.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = _peer;
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "";
        port = 0;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    std::string& answer() { return _answer; }

private:
    const std::string& _request;
    const std::string& _peer;
    std::size_t _offset = 0;
    std::string _answer;
};

// The client behind a trusted proxy: the last address of X-Forwarded-For, which the proxy itself added.
std::string ClientAddress(const httplib::Request& request, const std::string& peer, bool trusted) {
    // A header from a peer that is not a listed proxy is ignored, since any client can send one.
    const std::size_t headers = request.get_header_value_count("X-Forwarded-For");
    if (!trusted || headers == 0) {
        return peer;
    }
    // The proxy adds its own header (or address) after whatever the client sent: the last one counts.
    const std::string forwarded = request.get_header_value("X-Forwarded-For", headers - 1);
    // From "a, b" the part after the last comma is " b", trimmed to "b". Without a comma the whole
    // value is taken. If only spaces are left, the first erase empties the text and the second,
    // from npos + 1 = 0, does nothing.
    const std::size_t comma = forwarded.rfind(',');
    std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    unsigned char parsed[sizeof(in6_addr)];
    // Only a plain IPv4 or IPv6 address counts. A host name, an empty text or an address with a
    // port falls back to the peer.
    const bool address =
        inet_pton(AF_INET, last.c_str(), parsed) == 1 || inet_pton(AF_INET6, last.c_str(), parsed) == 1;
    return address ? last : peer;
}

} // namespace

BackupServer::BackupServer(BackupService& service, LogSink log) : _service(service), _log(std::move(log)) {}

// The thread must be joined before _thread is destroyed, or the program would be terminated.
BackupServer::~BackupServer() {
    Stop();
}

bool BackupServer::IsLoopback(const std::string& host) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Every path goes to the service, which does its own routing. The handler holds the service by
// reference, so the service must outlive the server.
void BackupServer::Route(httplib::Server& server, BackupService& service) {
    auto handler = [&service](const httplib::Request& request, httplib::Response& response) {
        service.Handle(request, response);
    };
    server.Get(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Post(".*", handler);
    // httplib calls this for any status of 400 or more, the service's own refusals included. Those
    // already have a body and are left alone.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Errors httplib raises itself (a payload over the limit, a malformed request) keep its status.
        if (!response.body.empty()) {
            return;
        }
        if (response.status == 413) {
            response.set_content("{\"error\":6,\"message\":\"The file is too large for the backup server\"}",
                                 "application/json");
        } else {
            response.set_content("{\"error\":8,\"message\":\"The backup server cannot read this request\"}",
                                 "application/json");
        }
    });
}

ConnectionGate::Answer BackupServer::Serve(const std::string& peer, const std::string& request) {
    BufferStream stream(request, peer);
    // The address of the connection itself decides, compared as text with the configured list, and
    // not anything the request says.
    const bool trusted = std::find(_listen.trustedProxies.begin(), _listen.trustedProxies.end(), peer) !=
                         _listen.trustedProxies.end();
    bool closed = false;
    // The callback runs once the headers are parsed and before routing, so both the service and
    // the log see the client's address instead of the proxy's.
    const bool answered = _processor->Process(stream, closed, [&](httplib::Request& parsed) {
        parsed.remote_addr = ClientAddress(parsed, peer, trusted);
    });
    return {std::move(stream.answer()), closed || !answered};
}

std::optional<std::string> BackupServer::Start(const ListenSettings& settings) {
    // Serve reads the proxy list from _listen, so it must be set before the gate starts.
    _listen = settings;
    // One file alone also counts as a wish for TLS, so a forgotten second file gives an error and
    // not plain HTTP.
    const bool tls = !settings.certificateFile.empty() || !settings.privateKeyFile.empty();
    std::function<void()> widenQueue;
    if (tls) {
        if (settings.certificateFile.empty() || settings.privateKeyFile.empty()) {
            return "HTTPS needs both a certificate file and a private key file";
        }
        auto secure = std::make_unique<WideListening<httplib::SSLServer>>(settings.certificateFile.c_str(),
                                                                          settings.privateKeyFile.c_str());
        if (!secure->is_valid()) {
            return "cannot load the certificate " + settings.certificateFile + " with its private key";
        }
        // _server is held as a plain httplib::Server, which has no WidenQueue, so the closure
        // keeps the concrete type. Its raw pointer stays good because the object only changes
        // owner on the next line.
        widenQueue = [server = secure.get()] { server->WidenQueue(); };
        _server = std::move(secure);
    } else {
        if (!IsLoopback(settings.host) && settings.trustedProxies.empty()) {
            return "plain HTTP is only served on a loopback address or behind a trusted proxy; give "
                   "--tls-cert "
                   "and --tls-key, or --trusted-proxy, to listen on " +
                   settings.host;
        }
        auto processor = std::make_unique<Processor>();
        // A second, non-owning pointer to the object _server owns, because Process is not part of
        // httplib::Server.
        _processor = processor.get();
        _server = std::move(processor);
    }
    const auto threads = static_cast<std::size_t>(std::max(1, settings.threads));
    // At least one thread, even for a setting of 0 or less. httplib takes ownership of the pool
    // and asks for it only when it listens, so the plain way never creates it.
    _server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    _server->set_read_timeout(settings.readTimeoutSeconds, 0);
    _server->set_write_timeout(settings.writeTimeoutSeconds, 0);
    _server->set_keep_alive_timeout(5);
    // A little room above the largest file for the request's own framing.
    constexpr std::size_t MAX_BODY = platform::server_file::MAX_FILE_BYTES + 4096;
    _server->set_payload_max_length(MAX_BODY);
    _server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // The sink may be empty, and calling an empty std::function throws.
        if (_log) {
            _log(RequestLine(_service, request, response));
        }
    });
    Route(*_server, _service);

    if (!tls) {
        ConnectionGate::Settings gate;
        gate.maxConnections = settings.maxConnections;
        gate.maxPerAddress = settings.maxConnectionsPerAddress;
        gate.requestDeadline = std::chrono::seconds(settings.readTimeoutSeconds);
        gate.idleTimeout = std::chrono::seconds(settings.idleTimeoutSeconds);
        gate.writeDeadline = std::chrono::seconds(settings.writeTimeoutSeconds);
        gate.maxBodyBytes = MAX_BODY;
        gate.workers = settings.threads;
        // The callbacks hold `this`, so the gate must be stopped before this object goes away.
        _gate = std::make_unique<ConnectionGate>(
            gate,
            [this](const std::string& peer, const std::string& request) { return Serve(peer, request); },
            [this](const std::string& peer) { return _service.AllowAddress(peer); }, settings.trustedProxies);
        if (auto error = _gate->Listen(settings.host, settings.port)) {
            return error;
        }
        _port = _gate->port();
        _gate->Start();
        return std::nullopt;
    }
    // Port 0 lets the system pick a free port; _port keeps the one it gave.
    if (settings.port == 0) {
        _port = _server->bind_to_any_port(settings.host);
        if (_port <= 0) {
            return "cannot listen on " + settings.host;
        }
    } else {
        if (!_server->bind_to_port(settings.host, settings.port)) {
            return "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
        }
        _port = settings.port;
    }
    // Only the TLS way gets here, so widenQueue is set. The socket is bound but nothing is
    // accepted yet.
    widenQueue();
    // listen_after_bind blocks until stop() is called, hence the thread. Bind errors have been
    // returned by now.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    return std::nullopt;
}

void BackupServer::Stop() {
    if (_gate) {
        _gate->Stop();
    }
    // Behind a gate httplib never listened, so only the gate has to be stopped. In the TLS way
    // stop() makes listen_after_bind return, and without it the join below would wait forever.
    if (_server && !_gate) {
        _server->stop();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

} // namespace backup
