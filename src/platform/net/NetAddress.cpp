/*
 * Turns a host setting into socket addresses in two steps: parsing splits the text into host and
 * port, and resolving asks the system's resolver and copies each IPv4 or IPv6 answer into a fixed
 * buffer. The copies do not depend on the resolver's list, which is freed before they are
 * returned. The accessors check the stored length before they read the buffer as a particular
 * sockaddr type, so a short or empty address gives neutral values instead of a misread one.
 */
#include "platform/net/NetAddress.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {
namespace {

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading space, and the end check refuses leftovers: "80x" stops
    // at the x and fails, while "0080" gives 80.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value == 0 ||
        value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<HostPort> HostPort::Parse(std::string_view text, std::uint16_t defaultPort) {
    std::string_view host = text;
    std::optional<std::uint16_t> port = defaultPort;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // In "[::1]:443" the bracket closes at index 4, so the host is the 3 characters "::1" and
        // the rest, ":443", gives port 443.
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = ParsePort(rest.substr(1));
        }
    } else if (size_t colon = text.find(':'); colon != std::string_view::npos) {
        // One colon separates a port; more than one is a bare IPv6 literal without a port.
        if (text.find(':', colon + 1) == std::string_view::npos) {
            host = text.substr(0, colon);
            // "host:" has an empty port text, which ParsePort refuses; the whole setting then
            // fails below instead of falling back to the default port.
            port = ParsePort(text.substr(colon + 1));
        }
    }
    if (host.empty() || !port) {
        return std::nullopt;
    }
    return HostPort{std::string(host), *port};
}

SocketAddress::SocketAddress(const void* sockaddrData, std::uint32_t length) {
    // A refused input leaves the length at 0, which is what marks the address as empty.
    if (sockaddrData != nullptr && length > 0 && length <= sizeof _storage) {
        std::memcpy(_storage, sockaddrData, length);
        _length = length;
    }
}

int SocketAddress::family() const {
    if (_length < sizeof(sa_family_t)) {
        return 0;
    }
    return reinterpret_cast<const sockaddr*>(_storage)->sa_family;
}

std::uint16_t SocketAddress::port() const {
    if (family() == AF_INET && _length >= sizeof(sockaddr_in)) {
        return ntohs(reinterpret_cast<const sockaddr_in*>(_storage)->sin_port);
    }
    if (family() == AF_INET6 && _length >= sizeof(sockaddr_in6)) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(_storage)->sin6_port);
    }
    return 0;
}

std::string SocketAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET && _length >= sizeof(sockaddr_in)) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(_storage)->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(port());
    }
    if (family() == AF_INET6 && _length >= sizeof(sockaddr_in6)) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(_storage)->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(port());
    }
    return "(no address)";
}

bool operator==(const SocketAddress& a, const SocketAddress& b) {
    if (a.family() != b.family() || a.port() != b.port()) {
        return false;
    }
    // The ports already match here, so only the address bytes are compared, not the whole storage,
    // whose other fields may differ for the same end point.
    if (a.family() == AF_INET && a._length >= sizeof(sockaddr_in) && b._length >= sizeof(sockaddr_in)) {
        return reinterpret_cast<const sockaddr_in*>(a._storage)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(b._storage)->sin_addr.s_addr;
    }
    if (a.family() == AF_INET6 && a._length >= sizeof(sockaddr_in6) && b._length >= sizeof(sockaddr_in6)) {
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a._storage)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(b._storage)->sin6_addr,
                           sizeof(in6_addr)) == 0;
    }
    // Reached with equal families that are not a complete IPv4 or IPv6 address; of these only two
    // empty ones count as equal.
    return a.empty() && b.empty();
}

NetResult<std::vector<SocketAddress>> Resolve(const HostPort& where, SocketKind kind) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming the socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = kind == SocketKind::Datagram ? SOCK_DGRAM : SOCK_STREAM;
    // The service is a port number in decimal, so no service name has to be looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(where.port);
    // getaddrinfo returns its own error codes, which gai_strerror turns into text, not strerror.
    if (int code = getaddrinfo(where.host.c_str(), service.c_str(), &hints, &found); code != 0) {
        return NetResult<std::vector<SocketAddress>>::Fail("cannot resolve " + where.host + ": " +
                                                           gai_strerror(code));
    }
    std::vector<SocketAddress> addresses;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
            addresses.emplace_back(entry->ai_addr, static_cast<std::uint32_t>(entry->ai_addrlen));
        }
    }
    // The entries were copied above, so the list can go before either return below.
    freeaddrinfo(found);
    if (addresses.empty()) {
        return NetResult<std::vector<SocketAddress>>::Fail("no address for " + where.host);
    }
    return NetResult<std::vector<SocketAddress>>::Ok(std::move(addresses));
}

} // namespace platform
