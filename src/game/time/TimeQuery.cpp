/*
 * Runs one blocking exchange with a time server, over UDP for NTP or over TCP for the daytime
 * line. Both go from host text to address to socket and give up at the first step that fails. The
 * NTP side returns the raw checked packet or an error text, leaving the date to
 * NtpPacket::TransmitTime; the daytime side returns a finished date and reduces every failure to
 * MinValue.
 */
#include "game/time/TimeQuery.h"

#include "game/time/DaytimeLine.h"
#include "game/time/NtpPacket.h"
#include "platform/net/Socket.h"

#include <algorithm>
#include <random>

namespace game::TimeQuery {
namespace {

// A daytime answer is one short line; anything much longer is not one.
constexpr std::size_t DAYTIME_MAX_BYTES = 1024;

// 64 bits from the system's random source, never zero: an off-path sender cannot guess the time-stamp it
// would have to echo.
std::uint64_t RandomTransmitTime() {
    std::random_device source;
    std::uint64_t value = 0;
    // Zero is drawn again, so an origin field left at zero can't match a request.
    while (value == 0) {
        value = static_cast<std::uint64_t>(source()) << 32 | source();
    }
    return value;
}

} // namespace

platform::NetResult<std::vector<std::uint8_t>> AskNtpServer(const std::string& host,
                                                            std::chrono::milliseconds timeout) {
    using Result = platform::NetResult<std::vector<std::uint8_t>>;
    const std::optional<platform::HostPort> where = platform::HostPort::Parse(host, NtpPacket::PORT);
    if (!where) {
        return Result::Fail("not a host name: \"" + host + "\"");
    }
    auto resolved = platform::Resolve(*where, platform::SocketKind::Datagram);
    if (!resolved) {
        return Result::Fail(resolved.error);
    }
    // Only the first resolved address is tried. It is kept because each datagram's sender is
    // compared with it below.
    const platform::SocketAddress server = resolved.value->front();
    auto sock = platform::UdpSocket::Open(server.family());
    if (!sock) {
        return Result::Fail(sock.error);
    }
    const std::uint64_t transmit = RandomTransmitTime();
    if (auto sent = sock.value->SendTo(server, NtpPacket::Request(transmit), timeout); !sent) {
        return Result::Fail(sent.error);
    }
    // The deadline starts after the send, which has a `timeout` of its own, so the two together
    // can take about twice that. It is fixed once outside the loop: dropped datagrams use up the
    // remaining time rather than extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int dropped = 0;
    for (;;) {
        // The difference turns negative once the deadline has passed, hence the clamp to zero
        // before it is used as a wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        auto datagram = sock.value->Receive(std::max(left, std::chrono::milliseconds(0)));
        if (!datagram) {
            // The count tells a server that stayed silent from one whose datagrams arrived but
            // were rejected.
            return Result::Fail(dropped == 0 ? datagram.error
                                             : datagram.error + " (" + std::to_string(dropped) +
                                                   " datagrams that were no answer dropped)");
        }
        if (datagram.value->from == server && NtpPacket::Answers(datagram.value->bytes, transmit)) {
            return Result::Ok(std::move(datagram.value->bytes));
        }
        ++dropped;
    }
}

DateTime AskDaytimeServer(const std::string& host, std::chrono::milliseconds wait) {
    const std::optional<platform::HostPort> where = platform::HostPort::Parse(host, DaytimeLine::PORT);
    if (!where) {
        return DateTime::MinValue();
    }
    auto resolved = platform::Resolve(*where, platform::SocketKind::Stream);
    if (!resolved) {
        return DateTime::MinValue();
    }
    auto stream = platform::TcpStream::Connect(resolved.value->front(), wait);
    if (!stream) {
        return DateTime::MinValue();
    }
    auto text = stream.value->ReadToEnd(wait, DAYTIME_MAX_BYTES);
    if (!text) {
        return DateTime::MinValue();
    }
    // A line that Parse rejects ends in the same MinValue as a failed connection, so callers have
    // one value to test.
    return DaytimeLine::Parse(*text.value).value_or(DateTime::MinValue());
}

} // namespace game::TimeQuery
