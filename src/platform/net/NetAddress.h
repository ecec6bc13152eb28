#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A host name or address literal with a port, as settings write it: "host", "host:port", "[v6]" or
/// "[v6]:port". Resolving it is a separate, blocking step (Resolve), never done by parsing.
struct HostPort {
    std::string host;
    std::uint16_t port = 0;

    /// Reads a setting; the port is `defaultPort` when the text names none. Nothing for an empty host,
    /// a port that is not 1-65535 in decimal, or an unclosed bracket.
    [[nodiscard]] static std::optional<HostPort> Parse(std::string_view text, std::uint16_t defaultPort);
    friend bool operator==(const HostPort&, const HostPort&) = default;
};

/// A resolved socket address (IPv4 or IPv6, with its port), copied out of the system's sockaddr.
class SocketAddress {
public:
    SocketAddress() = default;
    /// Copies `length` bytes of a sockaddr; an oversized or empty one gives an empty address.
    SocketAddress(const void* sockaddrData, std::uint32_t length);

    [[nodiscard]] bool empty() const { return _length == 0; }
    /// AF_INET or AF_INET6; 0 when empty.
    [[nodiscard]] int family() const;
    [[nodiscard]] std::uint16_t port() const;
    [[nodiscard]] const void* data() const { return _storage; }
    [[nodiscard]] std::uint32_t length() const { return _length; }
    /// "192.0.2.1:123" or "[2001:db8::1]:123", for log lines.
    [[nodiscard]] std::string ToString() const;

    /// Same family, address and port.
    friend bool operator==(const SocketAddress& a, const SocketAddress& b);

private:
    alignas(8) unsigned char _storage[128] = {};
    std::uint32_t _length = 0;
};

/// What a network call gives back: a value, or the text of what went wrong.
template <typename T>
struct [[nodiscard]] NetResult {
    std::optional<T> value;
    std::string error;

    static NetResult Ok(T v) { return {std::move(v), {}}; }
    static NetResult Fail(std::string text) { return {std::nullopt, std::move(text)}; }
    explicit operator bool() const { return value.has_value(); }
};

enum class SocketKind { Datagram, Stream };

/// Resolves a host name or literal to its addresses for the given kind of socket, in the system's order.
/// Blocks for as long as the system's resolver takes: call it from a worker thread, never the main one.
NetResult<std::vector<SocketAddress>> Resolve(const HostPort& where, SocketKind kind);

} // namespace platform
