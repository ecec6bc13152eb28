#include "BackupServer.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <sys/socket.h>

namespace backup {
namespace {

// httplib listens with a queue of five pending connections; hundreds of clients connecting at once
// would see their connections dropped and retried for seconds. The socket is listened on again with
// the system's largest queue once it is bound.
template <typename Base>
class WideListening : public Base {
public:
    using Base::Base;
    void WidenQueue() { ::listen(this->svr_sock_, SOMAXCONN); }
};

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Address, method, path (the query and every header stay out: they carry the file name and credentials
// only, but nothing of the request beyond its shape belongs in a log), status, sizes.
std::string RequestLine(const httplib::Request& request, const httplib::Response& response) {
    std::string path = request.path.size() > 64 ? request.path.substr(0, 64) + "..." : request.path;
    for (char& c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    std::string method = request.method.size() > 10 ? request.method.substr(0, 10) : request.method;
    return UtcNow() + " " + request.remote_addr + " " + method + " " + path + " " +
           std::to_string(response.status) + " in=" + std::to_string(request.body.size()) +
           " out=" + std::to_string(response.body.size());
}

} // namespace

BackupServer::BackupServer(BackupService& service, LogSink log) : _service(service), _log(std::move(log)) {}

BackupServer::~BackupServer() {
    Stop();
}

bool BackupServer::IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

void BackupServer::Route(httplib::Server& server, BackupService& service) {
    auto handler = [&service](const httplib::Request& request, httplib::Response& response) {
        service.Handle(request, response);
    };
    server.Get(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Post(".*", handler);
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

std::optional<std::string> BackupServer::Start(const ListenSettings& settings) {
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
        widenQueue = [server = secure.get()] { server->WidenQueue(); };
        _server = std::move(secure);
    } else {
        if (!IsLoopback(settings.host)) {
            return "plain HTTP is only served on a loopback address; give --tls-cert and --tls-key to listen "
                   "on " +
                   settings.host;
        }
        auto plain = std::make_unique<WideListening<httplib::Server>>();
        widenQueue = [server = plain.get()] { server->WidenQueue(); };
        _server = std::move(plain);
    }
    const auto threads = static_cast<std::size_t>(std::max(1, settings.threads));
    _server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    _server->set_read_timeout(settings.readTimeoutSeconds, 0);
    _server->set_write_timeout(settings.writeTimeoutSeconds, 0);
    _server->set_keep_alive_timeout(5);
    // A little room above the largest file for the request's own framing.
    _server->set_payload_max_length(platform::server_file::MAX_FILE_BYTES + 4096);
    _server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (_log) {
            _log(RequestLine(request, response));
        }
    });
    Route(*_server, _service);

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
    widenQueue();
    _thread = std::thread([this] { _server->listen_after_bind(); });
    return std::nullopt;
}

void BackupServer::Stop() {
    if (_server) {
        _server->stop();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

} // namespace backup
