#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace backup {

/// The accept layer in front of the HTTP handling: one thread that holds every connection with epoll
/// and reads each request whole (head and body) before a worker sees it, so that a slow client costs a
/// buffer and never a worker. It bounds the whole request by a deadline, closes idle connections, bounds
/// the connections of one address and of all, counts every connection against the address's rate, and
/// answers a request it cannot frame (a negative or malformed Content-Length, a head that is too large)
/// at once.
class ConnectionGate {
public:
    struct Settings {
        std::size_t maxConnections = 20000;
        /// Connections of one address at once; a trusted proxy's are not bounded.
        std::size_t maxPerAddress = 32;
        /// From a request's first byte to its last.
        std::chrono::milliseconds requestDeadline{10000};
        /// Waiting for the first byte of a request, on a new or a kept-alive connection.
        std::chrono::milliseconds idleTimeout{5000};
        /// Writing an answer out.
        std::chrono::milliseconds writeDeadline{10000};
        /// A request that waited this long for a worker is answered 503 unread, so that a request its
        /// client has given up on is not carried out after a later one.
        std::chrono::milliseconds queueDeadline{8000};
        std::size_t maxHeadBytes = 16 * 1024;
        std::size_t maxBodyBytes = 1024 * 1024;
        int workers = 64;
    };

    struct Answer {
        std::string bytes;
        bool close = false;
    };
    /// Answers one whole request (its bytes, as received) from `peer`. Runs on a worker thread.
    using Serve = std::function<Answer(const std::string& peer, const std::string& request)>;
    /// Whether `peer` may open one more connection: its rate, counted per connection.
    using Admit = std::function<bool(const std::string& peer)>;

    ConnectionGate(Settings settings, Serve serve, Admit admit, std::vector<std::string> trustedProxies);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    /// Binds host:port (port 0 picks a free one); an error text when it cannot.
    [[nodiscard]] std::optional<std::string> Listen(const std::string& host, int port);
    [[nodiscard]] int port() const { return _port; }
    /// Serves on threads of its own until Stop.
    void Start();
    /// Stops accepting, finishes the requests with a worker and joins every thread.
    void Stop();

    /// What the framing of a request head says about its body: its length, or the status to answer at
    /// once (400 for a malformed or negative length, 411 for a body without a length, 413 when too large).
    struct Framing {
        std::size_t bodyBytes = 0;
        int refusal = 0;
        bool expectsContinue = false;
    };
    [[nodiscard]] static Framing Frame(std::string_view head, std::size_t maxBodyBytes);

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void Loop();
    void Work();
    void Accept();
    void OnReadable(Connection& connection);
    void OnWritable(Connection& connection);
    void Refuse(Connection& connection, int status);
    void StartWriting(Connection& connection, std::string bytes, bool close);
    void Close(std::uint64_t id);
    void ExpireDeadlines();
    void TakeFinished();

    Settings _settings;
    Serve _serve;
    Admit _admit;
    std::vector<std::string> _trustedProxies;
    int _listener = -1;
    int _epoll = -1;
    int _wake = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _loop;
    std::vector<std::thread> _workers;

    // Owned by the loop thread.
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> _connections;
    std::uint64_t _nextId = 1;
    std::unordered_map<std::string, std::size_t> _perAddress;
    Clock::time_point _lastSweep;

    // Requests handed to the workers and their answers coming back.
    struct Job {
        std::uint64_t id;
        std::string peer;
        std::string request;
        Clock::time_point queued;
    };
    struct Done {
        std::uint64_t id;
        Answer answer;
    };
    std::mutex _mutex;
    std::condition_variable _jobReady;
    std::deque<Job> _jobs;
    std::vector<Done> _done;
};

} // namespace backup
