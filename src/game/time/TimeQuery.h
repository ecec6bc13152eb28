#pragma once

#include "game/common/DateTime.h"
#include "platform/net/NetAddress.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The network exchanges of the trusted clock. Each blocks for as long as its waits allow, so they run on
// the clock's worker thread and never on the main thread.
namespace TimeQuery {

// Asks the NTP server `host` ("name", "name:port", "[v6]:port"; port 123 unless named) and returns the
// first datagram within `timeout` that comes from the address and port the request went to and answers
// it (NtpPacket::Answers: the origin time-stamp is the request's random transmit time-stamp). Any other
// datagram is dropped and the wait goes on, so neither a stranger nor a broken packet ends the exchange.
platform::NetResult<std::vector<std::uint8_t>> AskNtpServer(const std::string& host,
                                                            std::chrono::milliseconds timeout);

// Asks the daytime server `host` (port 13 unless named): waits at most `wait` for the connection, then at
// most `wait` for the whole line. The healthy line's UTC date, or MinValue.
DateTime AskDaytimeServer(const std::string& host, std::chrono::milliseconds wait);

} // namespace TimeQuery
} // namespace game
