/*
 * Reads whole HTTP requests on one epoll thread and hands them to workers, so that a slow socket
 * does not occupy a worker. OnReadable cuts a complete request out of the buffer and queues a job;
 * Work answers it into _done and writes to an eventfd, which brings the loop to TakeFinished to
 * send the answer. _jobs and _done cross threads under _mutex, while connections belong to the
 * loop thread and are named by id elsewhere. Listen must succeed before Start, and Stop joins the
 * threads before the sockets are closed.
 */
#include "ConnectionGate.h"

#include "ErrorAnswer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backup {
namespace {

constexpr std::size_t READ_CHUNK = 16 * 1024;
constexpr int MAX_EVENTS = 256;
// Also the longest epoll_wait, so a quiet loop still looks at the deadlines and _stopping about
// ten times a second.
constexpr auto SWEEP_EVERY = std::chrono::milliseconds(100);
// These two values mark the listener and the eventfd in epoll's user data, where connections carry
// their id, so no connection may get either of them as its id.
constexpr std::uint64_t LISTENER = 0;
constexpr std::uint64_t WAKE = ~std::uint64_t{0};

// The casts matter: tolower is undefined for a negative char other than EOF.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A status not listed reads as "Service Unavailable", so a new refusal status needs its own case
// here.
const char* Reason(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Service Unavailable";
    }
}

// A short answer in the protocol's JSON form, the connection closed after it.
std::string Refusal(int status) {
    // The last message serves the statuses not named here, such as 400, 408 and 411.
    const std::string body =
        status == 413 || status == 431
            ? R"({"error":6,"message":"The request is too large for the backup server"})"
        : status == 429 ? R"({"error":5,"message":"Too many requests; please try again later"})"
        : status == 503 ? R"({"error":7,"message":"The backup server is busy; please try again later"})"
                        : R"({"error":8,"message":"The backup server cannot read this request"})";
    const std::string retryAfter =
        status == 503 ? std::string("\r\nRetry-After: ") + RETRY_AFTER_SECONDS : std::string();
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
           "\r\nContent-Type: application/json\r\nCache-Control: no-store" + retryAfter +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The text is both the key of the per-address count and what is compared with the trusted proxies,
// so those must be spelled as inet_ntop writes them. A family other than IPv4 and IPv6 gives an
// empty string.
std::string PeerAddress(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

} // namespace

// One client socket and its progress. _connections owns it and only the loop thread touches it
// until Stop has joined that thread, so it needs no lock.
struct ConnectionGate::Connection {
    // Reading fills `in`, Working waits for a worker's answer, and Writing drains `out`, after
    // which the connection reads again or closes.
    enum class Phase { Reading, Working, Writing };

    std::uint64_t id = 0;
    int fd = -1;
    std::string peer;
    // Exempts the peer from the per-address bound and the admit test, but not from the total.
    bool trusted = false;
    Phase phase = Phase::Reading;
    // May hold more than one request; what follows the first stays for the next round.
    std::string in;
    /// The whole request's length once its head is read; 0 before.
    std::size_t requestBytes = 0;
    bool continueSent = false;
    std::string out;
    std::size_t written = 0;
    bool closeAfter = false;
    // Its meaning follows the phase: idle or request time while reading, write time while writing.
    // It is ignored while a worker has the request.
    Clock::time_point deadline;
};

// Works out from the header lines how many body bytes follow, or which status refuses the request.
// The search starts at the first line end, which skips the request line.
ConnectionGate::Framing ConnectionGate::Frame(std::string_view head, std::size_t maxBodyBytes) {
    Framing framing;
    bool lengthSeen = false;
    std::size_t lineStart = head.find("\r\n");
    // A line runs from two past one line end to the next. In "GET / HTTP/1.1\r\nHost: a\r\n" the
    // ends are at 14 and 23, so the line is the 7 characters from 16, "Host: a"; nothing follows
    // 23 and the loop ends.
    while (lineStart != std::string_view::npos && lineStart + 2 < head.size()) {
        const std::size_t lineEnd = head.find("\r\n", lineStart + 2);
        const std::string_view line = head.substr(
            lineStart + 2, (lineEnd == std::string_view::npos ? head.size() : lineEnd) - lineStart - 2);
        lineStart = lineEnd;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        // Requests are framed by Content-Length alone, so a body sent in chunks, whose length is
        // not stated ahead, is refused.
        if (SameText(name, "Transfer-Encoding")) {
            framing.refusal = 411;
            return framing;
        }
        if (SameText(name, "Expect")) {
            framing.expectsContinue = SameText(value, "100-continue");
        }
        if (!SameText(name, "Content-Length")) {
            continue;
        }
        // Digits only: no sign, no blank, no second length that could disagree with the first.
        if (lengthSeen || value.empty() || value.size() > 12 ||
            value.find_first_not_of("0123456789") != std::string_view::npos) {
            framing.refusal = 400;
            return framing;
        }
        lengthSeen = true;
        // At most twelve digits get here, so stoull cannot overflow: the largest value is
        // 999999999999.
        framing.bodyBytes = std::stoull(std::string(value));
        if (framing.bodyBytes > maxBodyBytes) {
            framing.refusal = 413;
            return framing;
        }
    }
    return framing;
}

ConnectionGate::ConnectionGate(Settings settings, Serve serve, Admit admit,
                               std::vector<std::string> trustedProxies)
    : _settings(settings), _serve(std::move(serve)), _admit(std::move(admit)),
      _trustedProxies(std::move(trustedProxies)) {}

// Stop comes first, because the workers write to _wake and the loop uses _epoll until they are
// joined.
ConnectionGate::~ConnectionGate() {
    Stop();
    for (const int fd : {_listener, _epoll, _wake}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::optional<std::string> ConnectionGate::Listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        return "cannot resolve " + host;
    }
    _listener = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool bound = _listener >= 0 && ::bind(_listener, found->ai_addr, found->ai_addrlen) == 0 &&
                       ::listen(_listener, SOMAXCONN) == 0;
    freeaddrinfo(found);
    if (!bound) {
        return "cannot listen on " + host + ":" + std::to_string(port);
    }
    // Asked back from the kernel because port 0 lets it choose the port.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                : reinterpret_cast<sockaddr_in&>(address).sin_port);
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listen{.events = EPOLLIN, .data = {.u64 = LISTENER}};
    epoll_event wake{.events = EPOLLIN, .data = {.u64 = WAKE}};
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _listener, &listen);
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &wake);
    return std::nullopt;
}

// Needs the sockets that Listen opened. _lastSweep is set before the loop thread exists, since
// that thread then uses it without a lock.
void ConnectionGate::Start() {
    _lastSweep = Clock::now();
    for (int i = 0; i < std::max(1, _settings.workers); ++i) {
        _workers.emplace_back([this] { Work(); });
    }
    _loop = std::thread([this] { Loop(); });
}

void ConnectionGate::Stop() {
    // Makes a later call, such as the destructor's after an explicit Stop, do nothing.
    if (_stopping.exchange(true)) {
        return;
    }
    const std::uint64_t one = 1;
    if (_wake >= 0) {
        (void)::write(_wake, &one, sizeof one);
    }
    _jobReady.notify_all();
    // The loop uses _connections without a lock, so they may be closed below only once it has
    // ended.
    if (_loop.joinable()) {
        _loop.join();
    }
    for (std::thread& worker : _workers) {
        worker.join();
    }
    _workers.clear();
    for (auto& [id, connection] : _connections) {
        ::close(connection->fd);
    }
    _connections.clear();
}

void ConnectionGate::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            // An empty queue after the wait means the gate is stopping; while jobs remain, the
            // workers keep taking them.
            _jobReady.wait(lock, [this] { return !_jobs.empty() || _stopping; });
            if (_jobs.empty()) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // A job that queued past the deadline gets a 503 without calling _serve, so under load no
        // worker spends time on it. The lock is not held here, so workers can serve side by side.
        Answer answer = Clock::now() - job.queued > _settings.queueDeadline ? Answer{Refusal(503), true}
                                                                            : _serve(job.peer, job.request);
        {
            std::lock_guard lock(_mutex);
            _done.push_back({job.id, std::move(answer)});
        }
        // Comes after the answer is in _done; the other way round, the loop could wake, find
        // nothing and miss it.
        const std::uint64_t one = 1;
        (void)::write(_wake, &one, sizeof one);
    }
}

void ConnectionGate::Loop() {
    epoll_event events[MAX_EVENTS];
    while (!_stopping) {
        const int count = ::epoll_wait(_epoll, events, MAX_EVENTS, static_cast<int>(SWEEP_EVERY.count()));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == LISTENER) {
                Accept();
            } else if (id == WAKE) {
                // Reading resets the counter, so several answers may share one wake. It must come
                // before TakeFinished: an answer added after the list was taken then raises a new
                // wake instead of having its wake wiped out.
                std::uint64_t ignored = 0;
                (void)::read(_wake, &ignored, sizeof ignored);
                TakeFinished();
            } else if (const auto found = _connections.find(id); found != _connections.end()) {
                // Found by id rather than by pointer, because an earlier event of the same batch
                // may have closed the connection.
                Connection& connection = *found->second;
                if ((events[i].events & (EPOLLHUP | EPOLLERR)) != 0) {
                    Close(id);
                } else if (connection.phase == Connection::Phase::Reading) {
                    OnReadable(connection);
                } else if (connection.phase == Connection::Phase::Writing) {
                    OnWritable(connection);
                }
            }
        }
        if (Clock::now() - _lastSweep >= SWEEP_EVERY) {
            ExpireDeadlines();
        }
    }
}

void ConnectionGate::Accept() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->id = _nextId++;
        connection->fd = fd;
        connection->peer = PeerAddress(address);
        connection->trusted = std::find(_trustedProxies.begin(), _trustedProxies.end(), connection->peer) !=
                              _trustedProxies.end();
        // Nothing has been sent yet, so the idle time applies until the first byte.
        connection->deadline = Clock::now() + _settings.idleTimeout;
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Counted before the limits are tested, so that Close can undo the count for refused and
        // served connections alike.
        std::size_t& ofAddress = _perAddress[connection->peer];
        ++ofAddress;
        Connection& added = *connection;
        _connections.emplace(added.id, std::move(connection));
        epoll_event event{.events = EPOLLIN | EPOLLRDHUP, .data = {.u64 = added.id}};
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
        // With a bound of 32, the 33rd open connection of an address is refused. _admit comes
        // last, so a connection already over a bound does not reach it. Refuse may destroy the
        // connection, so `added` must not be used afterwards.
        if (_connections.size() > _settings.maxConnections) {
            Refuse(added, 503);
        } else if (!added.trusted && (ofAddress > _settings.maxPerAddress || !_admit(added.peer))) {
            Refuse(added, 429);
        }
    }
}

void ConnectionGate::OnReadable(Connection& connection) {
    const std::size_t most = _settings.maxHeadBytes + _settings.maxBodyBytes;
    for (;;) {
        const std::size_t had = connection.in.size();
        // Stops the buffer about one chunk past the largest head and body. Epoll is
        // level-triggered here, so bytes left in the socket are reported again.
        if (had >= most + READ_CHUNK) {
            break;
        }
        // Grown by a chunk, then cut back to what arrived: 500 bytes read into an empty buffer
        // make it 16384 long, then 500. An error counts as zero bytes.
        connection.in.resize(had + READ_CHUNK);
        const ssize_t count = ::recv(connection.fd, connection.in.data() + had, READ_CHUNK, 0);
        connection.in.resize(had + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        // Zero means that the peer has ended its side. Close destroys the connection, so nothing
        // may touch it after this.
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return Close(connection.id);
        }
        if (count < 0) {
            break;
        }
        // Later bytes do not extend the deadline, so a client that sends one byte at a time must
        // still finish within it.
        if (had == 0) {
            // The first byte of a request starts its deadline.
            connection.deadline = Clock::now() + _settings.requestDeadline;
        }
    }
    // The head is framed once; while the body arrives, requestBytes is set and this part is
    // skipped.
    if (connection.requestBytes == 0) {
        const std::size_t headEnd = connection.in.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (connection.in.size() > _settings.maxHeadBytes) {
                Refuse(connection, 431);
            }
            return;
        }
        if (headEnd + 4 > _settings.maxHeadBytes) {
            return Refuse(connection, 431);
        }
        // The two extra characters keep the line end of the last header. With headEnd at 100 and a
        // body of 50 bytes, the request is 154 bytes long.
        const Framing framing =
            Frame(std::string_view(connection.in).substr(0, headEnd + 2), _settings.maxBodyBytes);
        if (framing.refusal != 0) {
            return Refuse(connection, framing.refusal);
        }
        connection.requestBytes = headEnd + 4 + framing.bodyBytes;
        // A client that sent this header may hold its body back until told to go on; if the whole
        // body is already here, there is nothing to ask for.
        if (framing.expectsContinue && connection.in.size() < connection.requestBytes &&
            !connection.continueSent) {
            constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
            connection.continueSent = true;
            (void)::send(connection.fd, CONTINUE.data(), CONTINUE.size(), MSG_NOSIGNAL);
        }
    }
    if (connection.in.size() < connection.requestBytes) {
        return;
    }
    // With 200 bytes read and a request of 154, the job gets 154 and the other 46 stay as the
    // start of the next request.
    Job job{connection.id, connection.peer, connection.in.substr(0, connection.requestBytes), Clock::now()};
    connection.in.erase(0, connection.requestBytes);
    connection.requestBytes = 0;
    connection.continueSent = false;
    // Out of the poll while a worker has it: nothing of the connection matters until the answer is there.
    connection.phase = Connection::Phase::Working;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _jobReady.notify_one();
}

void ConnectionGate::TakeFinished() {
    std::vector<Done> done;
    {
        // Swapping the list out keeps the lock short, so workers can add answers while these are
        // being sent.
        std::lock_guard lock(_mutex);
        done.swap(_done);
    }
    for (Done& finished : done) {
        const auto found = _connections.find(finished.id);
        if (found != _connections.end()) {
            StartWriting(*found->second, std::move(finished.answer.bytes), finished.answer.close);
        }
    }
}

// Discards whatever was read, as the connection closes after the refusal and no further request is
// taken from it.
void ConnectionGate::Refuse(Connection& connection, int status) {
    connection.in.clear();
    StartWriting(connection, Refusal(status), true);
}

// Writes at once instead of waiting for an event, so the connection may already be destroyed when
// this returns.
void ConnectionGate::StartWriting(Connection& connection, std::string bytes, bool close) {
    connection.phase = Connection::Phase::Writing;
    connection.out = std::move(bytes);
    connection.written = 0;
    connection.closeAfter = close;
    connection.deadline = Clock::now() + _settings.writeDeadline;
    // EPOLLIN is left out, so no further input is read until the answer has gone.
    epoll_event event{.events = EPOLLOUT, .data = {.u64 = connection.id}};
    // MOD fails for a socket that was taken out of epoll when its job was queued, and ADD then
    // puts it back; a connection refused while reading is still registered.
    if (::epoll_ctl(_epoll, EPOLL_CTL_MOD, connection.fd, &event) != 0) {
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, connection.fd, &event);
    }
    OnWritable(connection);
}

void ConnectionGate::OnWritable(Connection& connection) {
    while (connection.written < connection.out.size()) {
        const ssize_t count = ::send(connection.fd, connection.out.data() + connection.written,
                                     connection.out.size() - connection.written, MSG_NOSIGNAL);
        // The rest waits for EPOLLOUT: if 600 of 1000 bytes were taken, written stays at 600 and
        // the next call sends from there.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (count <= 0 && errno != EINTR) {
            return Close(connection.id);
        }
        connection.written += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    }
    if (connection.closeAfter) {
        ::shutdown(connection.fd, SHUT_WR);
        return Close(connection.id);
    }
    connection.out.clear();
    connection.phase = Connection::Phase::Reading;
    // Leftover bytes belong to a request already begun. OnReadable starts the request deadline
    // only from an empty buffer, so it has to be set here.
    connection.deadline =
        Clock::now() + (connection.in.empty() ? _settings.idleTimeout : _settings.requestDeadline);
    epoll_event event{.events = EPOLLIN | EPOLLRDHUP, .data = {.u64 = connection.id}};
    ::epoll_ctl(_epoll, EPOLL_CTL_MOD, connection.fd, &event);
    // Bytes already taken from the socket raise no new event, so without this call a complete
    // request in the buffer would sit until its deadline.
    if (!connection.in.empty()) {
        // A pipelined request already read.
        OnReadable(connection);
    }
}

// Takes an id, so closing twice does nothing. The final erase destroys the Connection, and callers
// must not use a reference to it afterwards.
void ConnectionGate::Close(std::uint64_t id) {
    const auto found = _connections.find(id);
    if (found == _connections.end()) {
        return;
    }
    Connection& connection = *found->second;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    const auto counted = _perAddress.find(connection.peer);
    // An address without open connections is dropped, so the map does not grow with every address
    // ever seen.
    if (counted != _perAddress.end() && --counted->second == 0) {
        _perAddress.erase(counted);
    }
    _connections.erase(found);
}

void ConnectionGate::ExpireDeadlines() {
    const Clock::time_point now = Clock::now();
    _lastSweep = now;
    // Ids are collected first, because Close erases from _connections and would invalidate the
    // iteration.
    std::vector<std::uint64_t> late;
    std::vector<std::uint64_t> slow;
    for (const auto& [id, connection] : _connections) {
        if (connection->phase == Connection::Phase::Working || connection->deadline > now) {
            continue;
        }
        // A request begun and not finished in time is told so; an idle or unwritable one just closed.
        (connection->phase == Connection::Phase::Reading && !connection->in.empty() ? slow : late)
            .push_back(id);
    }
    for (const std::uint64_t id : late) {
        Close(id);
    }
    for (const std::uint64_t id : slow) {
        // Sends directly rather than through StartWriting, which would keep the connection open
        // for another write deadline.
        Connection& connection = *_connections.at(id);
        connection.in.clear();
        connection.out = Refusal(408);
        connection.written = 0;
        connection.closeAfter = true;
        // One try to say why, without waiting: the client may well not be reading.
        (void)::send(connection.fd, connection.out.data(), connection.out.size(),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
        Close(id);
    }
}

} // namespace backup
