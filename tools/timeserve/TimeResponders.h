#pragma once

#include "platform/net/Socket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace timeserve {

using Instant = std::chrono::system_clock::time_point;

/// How the NTP responder treats a request.
enum class NtpBehaviour {
    Answer,    ///< a whole 48-byte answer with the time
    Silent,    ///< no answer at all
    Short,     ///< an answer cut to 40 bytes
    WrongPort, ///< a whole answer, sent from another port of the same host
    Slow,      ///< a whole answer after `delay`
};

/// An NTP server of our own on 127.0.0.1 that answers each request from its own thread as told.
/// Stops and joins its thread when destroyed.
class NtpResponder {
public:
    /// Listens on 127.0.0.1:`port` (0: a free port). `now` gives the time to answer with.
    explicit NtpResponder(std::function<Instant()> now, std::uint16_t port = 0);
    ~NtpResponder();
    NtpResponder(const NtpResponder&) = delete;
    NtpResponder& operator=(const NtpResponder&) = delete;

    /// Whether the socket is bound; `error` says why not.
    [[nodiscard]] bool ok() const { return _socket.isOpen(); }
    [[nodiscard]] const std::string& error() const { return _error; }
    [[nodiscard]] std::uint16_t port() const { return _port; }
    /// "127.0.0.1:PORT", as the clock's settings name a server.
    [[nodiscard]] std::string hostPort() const;
    void SetBehaviour(NtpBehaviour behaviour, std::chrono::milliseconds delay = {});
    /// Requests received so far.
    [[nodiscard]] int requests() const { return _requests.load(); }

    /// The 48-byte answer carrying `instant` as its transmit time-stamp.
    static std::array<std::uint8_t, 48> Answer(Instant instant);

private:
    void Serve();

    std::function<Instant()> _now;
    platform::UdpSocket _socket;
    platform::UdpSocket _otherPort;
    std::string _error;
    std::uint16_t _port = 0;
    std::mutex _mutex;
    NtpBehaviour _behaviour = NtpBehaviour::Answer;
    std::chrono::milliseconds _delay{};
    std::atomic<int> _requests{0};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

/// How the daytime responder answers a connection.
enum class DaytimeBehaviour {
    Healthy,   ///< a whole line with health flag 0, then closes
    Unhealthy, ///< the same line with health flag 2
    Short,     ///< only the day number and the date
    Slow,      ///< the healthy line after `delay`
};

/// A daytime (TCP) server of our own on 127.0.0.1, in the NIST line format, on its own thread.
class DaytimeResponder {
public:
    explicit DaytimeResponder(std::function<Instant()> now, std::uint16_t port = 0);
    ~DaytimeResponder();
    DaytimeResponder(const DaytimeResponder&) = delete;
    DaytimeResponder& operator=(const DaytimeResponder&) = delete;

    [[nodiscard]] bool ok() const { return _listener.isOpen(); }
    [[nodiscard]] const std::string& error() const { return _error; }
    [[nodiscard]] std::uint16_t port() const { return _port; }
    [[nodiscard]] std::string hostPort() const;
    void SetBehaviour(DaytimeBehaviour behaviour, std::chrono::milliseconds delay = {});
    [[nodiscard]] int connections() const { return _connections.load(); }

    /// The NIST daytime line for `instant`, e.g. "60310 24-01-05 08:00:00 00 0 0 50.0 UTC(NIST) * ".
    static std::string Line(Instant instant, int health = 0);

private:
    void Serve();

    std::function<Instant()> _now;
    platform::TcpListener _listener;
    std::string _error;
    std::uint16_t _port = 0;
    std::mutex _mutex;
    DaytimeBehaviour _behaviour = DaytimeBehaviour::Healthy;
    std::chrono::milliseconds _delay{};
    std::atomic<int> _connections{0};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

} // namespace timeserve
