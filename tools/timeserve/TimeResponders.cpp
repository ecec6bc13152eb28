/*
 * Runs small NTP and daytime servers on the loopback address that answer properly or misbehave on
 * request. Each constructor binds its sockets and only then starts a thread, which polls with a
 * short wait so that it notices a stop. For each request or connection the thread counts it, reads
 * the current orders under the lock, and builds the reply from the injected clock. The destructors
 * stop the thread before the sockets go away.
 */
#include "timeserve/TimeResponders.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace timeserve {
namespace {

// Each wait is short so that a responder being destroyed stops within a fraction of a second.
constexpr std::chrono::milliseconds POLL{50};
// 70 years with 17 leap days are 25,567 days of 86,400 seconds.
constexpr std::int64_t SECONDS_1900_TO_1970 = 2'208'988'800;
// The Modified Julian Day of 1970-01-01, added to days since that date: 2000-01-01 is day 10,957
// and so becomes 51,544.
constexpr std::int64_t MJD_OF_1970 = 40'587;

} // namespace

NtpResponder::NtpResponder(std::function<Instant()> now, std::uint16_t port)
    : Responder(std::move(now), NtpBehaviour::Answer) {
    auto bound = platform::UdpSocket::Bind(platform::LoopbackAddress(port));
    // A second socket on a free port, used only to answer from the wrong port. If either bind
    // fails, no thread starts and `_error` holds the reason.
    auto other = platform::UdpSocket::Bind(platform::LoopbackAddress(0));
    if (!bound || !other) {
        _error = !bound ? bound.error : other.error;
        return;
    }
    _socket = std::move(*bound.value);
    _otherPort = std::move(*other.value);
    // Comes last because the thread uses both sockets at once.
    StartServing(_socket.localAddress().port(), [this] { Serve(); });
}

NtpResponder::~NtpResponder() {
    StopServing();
}

std::array<std::uint8_t, 48> NtpResponder::Answer(Instant instant, std::span<const std::uint8_t, 8> origin) {
    const auto sinceEpoch = instant.time_since_epoch();
    // Floor, not truncation, keeps the fraction from going negative for dates before 1970, which
    // the forgeries use.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto fraction = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count();
    const auto ntpSeconds = static_cast<std::uint32_t>(seconds.count() + SECONDS_1900_TO_1970);
    // Scales nanoseconds to units of 1/2^32 second: half a second, 500,000,000, becomes
    // 0x80000000. The value is below 2^30 before the shift, so 64 bits are enough.
    const auto ntpFraction =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(fraction) << 32) / 1'000'000'000ULL);
    std::array<std::uint8_t, 48> answer{};
    answer[0] = 0x1C; // leap 0, version 3, mode 4 (server)
    answer[1] = 1;    // stratum 1
    std::copy(origin.begin(), origin.end(), answer.begin() + 24);
    for (int i = 0; i < 4; ++i) {
        // Writes both words most significant byte first: the seconds into bytes 40-43, the
        // fraction into 44-47.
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
        std::array<std::uint8_t, 8> origin{};
        // A shorter request is still counted and answered, but with an origin of zeros, and the
        // last transmit time-stamp stays as it was.
        if (request.value->bytes.size() >= 48) {
            std::copy_n(request.value->bytes.begin() + 40, 8, origin.begin());
            std::uint64_t transmit = 0;
            for (std::uint8_t b : origin) {
                transmit = transmit << 8 | b;
            }
            _lastTransmit.store(transmit);
        }
        // Raised after the time-stamp is stored, so whoever sees the new count also finds the
        // time-stamp of that request or a later one.
        _requests.fetch_add(1);
        const auto [behaviour, delay] = orders();
        if (behaviour == NtpBehaviour::Silent) {
            continue;
        }
        if (behaviour == NtpBehaviour::Slow && !SleepUnlessStopped(delay)) {
            return;
        }
        if (behaviour == NtpBehaviour::Hostile) {
            SendForgeries(request.value->from, origin);
        }
        // The clock is read after any delay, so a slow answer carries the time it is sent. A
        // hostile round also gets here, and its true answer follows the forgeries from the same
        // port.
        const auto answer = Answer(_now(), origin);
        std::span<const std::uint8_t> bytes(answer);
        if (behaviour == NtpBehaviour::Short) {
            // Cuts off just the transmit time-stamp, which fills the last 8 bytes.
            bytes = bytes.first(40);
        }
        platform::UdpSocket& from = behaviour == NtpBehaviour::WrongPort ? _otherPort : _socket;
        (void)from.SendTo(request.value->from, bytes, POLL);
    }
}

void NtpResponder::SendForgeries(const platform::SocketAddress& to, std::span<const std::uint8_t, 8> origin) {
    // Seeded with the request count, so the same request number gives the same random bytes on
    // each run.
    std::mt19937 random(static_cast<std::uint32_t>(_requests.load()));
    std::uniform_int_distribution<int> byte(0, 255);
    // Builds a proper answer for 1 June of the year and then lets `forge` spoil it, so what
    // `forge` leaves alone stays valid.
    const auto sendYear = [&](int year, auto&& forge) {
        auto datagram = Answer(std::chrono::sys_days{std::chrono::year{year} / 6 / 1}, origin);
        forge(datagram);
        (void)_socket.SendTo(to, datagram, POLL);
    };
    for (int i = 0; i < 3; ++i) {
        sendYear(1925, [&](auto& datagram) {
            for (auto& b : datagram) {
                b = static_cast<std::uint8_t>(byte(random));
            }
        });
    }
    // The low three bits are the mode and the next three the version: 0x1B is version 3 with mode
    // 3, while 0x0C is version 1 with the proper server mode 4.
    for (std::uint8_t first : {0x1B, 0x1E, 0x1F, 0x18, 0x0C, 0x14}) { // modes 3, 6, 7, 0; versions 1, 2
        sendYear(1939, [first](auto& datagram) { datagram[0] = first; });
    }
    sendYear(1945, [](auto& datagram) { datagram[1] = 0; });     // stratum 0: kiss-o'-death
    sendYear(1950, [](auto& datagram) { datagram[1] = 16; });    // stratum 16: unsynchronised
    sendYear(1958, [](auto& datagram) { datagram[0] |= 0xC0; }); // leap indicator 3: no time yet
    sendYear(1959, [](auto& datagram) { datagram[31] ^= 1; });   // an origin the request did not carry
    // Zeroes the whole transmit time-stamp, so nothing of the year is left in it.
    sendYear(1960, [](auto& datagram) { std::fill(datagram.begin() + 40, datagram.end(), 0); });
    // Sets only the seconds to their highest value and also flips the top bit of the origin.
    sendYear(1960, [](auto& datagram) {
        std::fill(datagram.begin() + 40, datagram.begin() + 44, 0xFF);
        datagram[24] ^= 0x80;
    });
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
    // Splitting off whole days by floor leaves a time of day from 00:00:00 up, before 1970 too.
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{seconds - days};
    char line[96];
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
            // Cuts at the second space, which comes after the date; the line feed at the front
            // stays and the one at the end goes.
            text = text.substr(0, text.find(' ', text.find(' ') + 1));
        }
        if (behaviour == DaytimeBehaviour::Trickle) {
            // Waits before each byte, and ends early on a stop or a failed write. The line was
            // made beforehand, so its time grows old as it trickles out, and other connections
            // wait meanwhile because one thread serves them in turn.
            for (std::size_t i = 0; i < text.size() && SleepUnlessStopped(delay); ++i) {
                if (!connection.value->WriteAll(text.substr(i, 1), POLL)) {
                    break;
                }
            }
            continue;
        }
        (void)connection.value->WriteAll(text, POLL);
    }
}

} // namespace timeserve
