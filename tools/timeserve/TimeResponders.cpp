/*
 * Answers NTP requests over UDP and daytime connections over TCP with the time of a supplied
 * clock, either properly or with a chosen defect such as silence, delay or a cut reply. Both
 * constructors bind first and start the server thread last, so a failed bind leaves an error text
 * and no thread. Each thread waits briefly for a client, counts it, fetches the current orders and
 * then builds the reply. A change of behaviour therefore applies from the next client on. The
 * clock function is called on the server threads, so it must tolerate that.
 */
#include "timeserve/TimeResponders.h"

#include <cstdio>

namespace timeserve {
namespace {

// Each wait is short so that a responder being destroyed stops within a fraction of a second.
constexpr std::chrono::milliseconds POLL{50};
// 70 years with 17 leap days are 25,567 days of 86,400 seconds.
constexpr std::int64_t SECONDS_1900_TO_1970 = 2'208'988'800;
// Added to a count of days since 1970 to get the Modified Julian Date: 2000-01-01 is day 10,957,
// which gives 51,544.
constexpr std::int64_t MJD_OF_1970 = 40'587;

} // namespace

NtpResponder::NtpResponder(std::function<Instant()> now, std::uint16_t port)
    : Responder(std::move(now), NtpBehaviour::Answer) {
    auto bound = platform::UdpSocket::Bind(platform::LoopbackAddress(port));
    // The second socket is bound from the start, on any free port, so that WrongPort can be
    // switched on at any time while serving.
    auto other = platform::UdpSocket::Bind(platform::LoopbackAddress(0));
    if (!bound || !other) {
        // Neither socket has been moved into its member yet, so ok() stays false even when only
        // the second bind failed.
        _error = !bound ? bound.error : other.error;
        return;
    }
    _socket = std::move(*bound.value);
    _otherPort = std::move(*other.value);
    // The port is read back from the socket because the requested one may be 0. Both sockets must
    // be in place by now, since the thread may use them at once.
    StartServing(_socket.localAddress().port(), [this] { Serve(); });
}

// The base destructor would be too late to join the thread, as it runs after this class's sockets
// are destroyed.
NtpResponder::~NtpResponder() {
    StopServing();
}

std::array<std::uint8_t, 48> NtpResponder::Answer(Instant instant) {
    const auto sinceEpoch = instant.time_since_epoch();
    // Rounding down keeps the fraction from going negative before 1970: a quarter second before
    // the epoch becomes second -1 plus 0.75.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto fraction = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count();
    // The NTP field has 32 bits, so the count wraps to 0 in February 2036.
    const auto ntpSeconds = static_cast<std::uint32_t>(seconds.count() + SECONDS_1900_TO_1970);
    // The fraction counts units of 1/2^32 second, so half a second becomes 0x80000000. Nanoseconds
    // stay below 2^30, so the shifted value fits in 64 bits.
    const auto ntpFraction =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(fraction) << 32) / 1'000'000'000ULL);
    std::array<std::uint8_t, 48> answer{};
    answer[0] = 0x1C; // leap 0, version 3, mode 4 (server)
    answer[1] = 1;    // stratum 1
    // Both halves of the transmit time go out highest byte first, seconds in bytes 40 to 43 and
    // fraction in 44 to 47. The other time-stamps stay zero.
    for (int i = 0; i < 4; ++i) {
        answer[static_cast<size_t>(40 + i)] = static_cast<std::uint8_t>(ntpSeconds >> (24 - 8 * i));
        answer[static_cast<size_t>(44 + i)] = static_cast<std::uint8_t>(ntpFraction >> (24 - 8 * i));
    }
    return answer;
}

void NtpResponder::Serve() {
    while (!stopping()) {
        auto request = _socket.Receive(POLL);
        if (!request) {
            continue;
        }
        // Counted before the orders are looked at, so requests met with silence count as well.
        _requests.fetch_add(1);
        const auto [behaviour, delay] = orders();
        if (behaviour == NtpBehaviour::Silent) {
            continue;
        }
        if (behaviour == NtpBehaviour::Slow && !SleepUnlessStopped(delay)) {
            return;
        }
        // The clock is read after any delay, so a slow answer carries the time of sending and not
        // that of the request.
        const auto answer = Answer(_now());
        std::span<const std::uint8_t> bytes(answer);
        if (behaviour == NtpBehaviour::Short) {
            // The cut falls exactly before the transmit time-stamp, so the client gets a header
            // without the time.
            bytes = bytes.first(40);
        }
        platform::UdpSocket& from = behaviour == NtpBehaviour::WrongPort ? _otherPort : _socket;
        (void)from.SendTo(request.value->from, bytes, POLL);
    }
}

DaytimeResponder::DaytimeResponder(std::function<Instant()> now, std::uint16_t port)
    : Responder(std::move(now), DaytimeBehaviour::Healthy) {
    auto listener = platform::TcpListener::Listen(platform::LoopbackAddress(port));
    if (!listener) {
        _error = listener.error;
        return;
    }
    _listener = std::move(*listener.value);
    StartServing(_listener.localAddress().port(), [this] { Serve(); });
}

DaytimeResponder::~DaytimeResponder() {
    StopServing();
}

std::string DaytimeResponder::Line(Instant instant, int health) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{seconds - days};
    char line[96];
    // For 2030-06-01T12:00:00 and health 0 this gives "62653 30-06-01 12:00:00 00 0 0 50.0
    // UTC(NIST) * ". The year keeps only its last two digits.
    std::snprintf(line, sizeof line, "%lld %02d-%02u-%02u %02ld:%02ld:%02ld 00 0 %d 50.0 UTC(NIST) * ",
                  static_cast<long long>(days.time_since_epoch().count() + MJD_OF_1970),
                  static_cast<int>(date.year()) % 100, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                  static_cast<long>(time.minutes().count()), static_cast<long>(time.seconds().count()),
                  health);
    // Real servers frame the line with line feeds.
    return "\n" + std::string(line) + "\n";
}

void DaytimeResponder::Serve() {
    while (!stopping()) {
        auto connection = _listener.Accept(POLL);
        if (!connection) {
            continue;
        }
        _connections.fetch_add(1);
        const auto [behaviour, delay] = orders();
        if (behaviour == DaytimeBehaviour::Slow && !SleepUnlessStopped(delay)) {
            return;
        }
        std::string text = Line(_now(), behaviour == DaytimeBehaviour::Unhealthy ? 2 : 0);
        if (behaviour == DaytimeBehaviour::Short) {
            // The second space is the one behind the date, so what remains is the leading line
            // feed, the day number and the date, with no closing line feed.
            text = text.substr(0, text.find(' ', text.find(' ') + 1));
        }
        (void)connection.value->WriteAll(text, POLL);
    }
}

} // namespace timeserve
