#pragma once

#include "platform/net/Socket.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace timeserve {

using Instant = std::chrono::system_clock::time_point;

/// What the responders have in common: a server thread on 127.0.0.1 that reads its orders (how to
/// behave, how long to wait) under a lock, and stops within a fraction of a second when asked.
template <typename Behaviour>
class Responder {
public:
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    /// The bound port, and why there is none when binding failed.
    [[nodiscard]] std::uint16_t port() const { return _port; }
    [[nodiscard]] const std::string& error() const { return _error; }
    /// "127.0.0.1:PORT", as the clock's settings name a server.
    [[nodiscard]] std::string hostPort() const { return "127.0.0.1:" + std::to_string(_port); }
    void SetBehaviour(Behaviour behaviour, std::chrono::milliseconds delay = {}) {
        std::lock_guard lock(_mutex);
        _orders = {behaviour, delay};
    }

protected:
    struct Orders {
        Behaviour behaviour;
        std::chrono::milliseconds delay;
    };

    Responder(std::function<Instant()> now, Behaviour behaviour)
        : _now(std::move(now)), _orders{behaviour, {}} {}
    ~Responder() = default;

    [[nodiscard]] Orders orders() {
        std::lock_guard lock(_mutex);
        return _orders;
    }
    [[nodiscard]] bool stopping() const { return _stop.load(); }
    /// Waits `delay`, or less when asked to stop; whether the whole delay passed.
    bool SleepUnlessStopped(std::chrono::milliseconds delay) const {
        const auto until = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < until) {
            if (stopping()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void StartServing(std::uint16_t port, std::function<void()> serve) {
        _port = port;
        _thread = std::thread(std::move(serve));
    }
    /// The derived class calls this first in its destructor, while the sockets the thread uses live.
    void StopServing() {
        _stop.store(true);
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    std::function<Instant()> _now;
    std::string _error;

private:
    std::uint16_t _port = 0;
    std::mutex _mutex;
    Orders _orders;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

/// How the NTP responder treats a request.
enum class NtpBehaviour {
    Answer,    ///< a whole 48-byte answer with the time
    Silent,    ///< no answer at all
    Short,     ///< an answer cut to 40 bytes
    WrongPort, ///< a whole answer, sent from another port of the same host
    Slow,      ///< a whole answer after the delay
    /// a volley of forgeries (random bytes; modes other than server; versions 1 and 2; stratum 0; leap
    /// indicator 3; a zero transmit time; an origin other than the request's) each carrying a date in
    /// 1925-1960 or 0xFFFFFFFF seconds, and then the one true answer
    Hostile,
};

/// An NTP server of our own on 127.0.0.1 that answers each request as told.
class NtpResponder : public Responder<NtpBehaviour> {
public:
    /// Listens on 127.0.0.1:`port` (0: a free port). `now` gives the time to answer with.
    explicit NtpResponder(std::function<Instant()> now, std::uint16_t port = 0);
    ~NtpResponder();

    [[nodiscard]] bool ok() const { return _socket.isOpen(); }
    /// Requests received so far.
    [[nodiscard]] int requests() const { return _requests.load(); }
    /// The transmit time-stamp (bytes 40-47, big-endian) of the last request received.
    [[nodiscard]] std::uint64_t lastTransmit() const { return _lastTransmit.load(); }

    /// The 48-byte answer carrying `instant` as its transmit time-stamp and `origin` (the request's
    /// transmit time-stamp, bytes 40-47) as its origin time-stamp.
    static std::array<std::uint8_t, 48> Answer(Instant instant, std::span<const std::uint8_t, 8> origin);

private:
    void Serve();
    void SendForgeries(const platform::SocketAddress& to, std::span<const std::uint8_t, 8> origin);

    platform::UdpSocket _socket;
    platform::UdpSocket _otherPort;
    std::atomic<int> _requests{0};
    std::atomic<std::uint64_t> _lastTransmit{0};
};

/// How the daytime responder answers a connection.
enum class DaytimeBehaviour {
    Healthy,   ///< a whole line with health flag 0, then closes
    Unhealthy, ///< the same line with health flag 2
    Short,     ///< only the day number and the date
    Slow,      ///< the healthy line after the delay
    Trickle,   ///< the healthy line one byte per delay
};

/// A daytime (TCP) server of our own on 127.0.0.1, in the NIST line format.
class DaytimeResponder : public Responder<DaytimeBehaviour> {
public:
    explicit DaytimeResponder(std::function<Instant()> now, std::uint16_t port = 0);
    ~DaytimeResponder();

    [[nodiscard]] bool ok() const { return _listener.isOpen(); }
    [[nodiscard]] int connections() const { return _connections.load(); }

    /// The NIST daytime line for `instant`, e.g. "60310 24-01-05 08:00:00 00 0 0 50.0 UTC(NIST) * ".
    static std::string Line(Instant instant, int health = 0);

private:
    void Serve();

    platform::TcpListener _listener;
    std::atomic<int> _connections{0};
};

} // namespace timeserve
