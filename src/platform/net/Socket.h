#pragma once

#include "platform/net/NetAddress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// Owns one socket descriptor and closes it; the base of the socket classes below. Move-only.
/// A socket is used from one thread at a time.
class Socket {
public:
    Socket() = default;
    explicit Socket(int descriptor) : _fd(descriptor) {}
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    [[nodiscard]] bool isOpen() const { return _fd >= 0; }
    /// The address the socket is bound to (port chosen by the system after binding to port 0).
    [[nodiscard]] SocketAddress localAddress() const;
    void Close();

protected:
    int _fd = -1;
};

/// One datagram and the end point it came from.
struct Datagram {
    std::vector<std::uint8_t> bytes;
    SocketAddress from;
};

/// A UDP socket.
class UdpSocket : public Socket {
public:
    /// A socket of the address family `family` (AF_INET or AF_INET6) bound to the any address, port 0.
    static NetResult<UdpSocket> Open(int family);
    /// A socket bound to `local` (a server's end point; port 0 lets the system choose).
    static NetResult<UdpSocket> Bind(const SocketAddress& local);

    /// Sends one datagram, waiting at most `timeout` for room in the send buffer.
    NetResult<bool> SendTo(const SocketAddress& to, std::span<const std::uint8_t> bytes,
                           std::chrono::milliseconds timeout);
    /// Waits at most `timeout` for one datagram (up to 64 KiB; longer ones are cut).
    NetResult<Datagram> Receive(std::chrono::milliseconds timeout);

private:
    using Socket::Socket;
};

/// A connected TCP stream (client side, or a connection a TcpListener accepted).
class TcpStream : public Socket {
public:
    /// Connects to `to`, waiting at most `timeout` for the connection to complete.
    static NetResult<TcpStream> Connect(const SocketAddress& to, std::chrono::milliseconds timeout);

    /// Reads until the peer closes the stream. Fails when that takes longer than `timeout` in all, or
    /// when more than `maxBytes` arrive, so a slow or endless peer cannot hold the caller.
    NetResult<std::string> ReadToEnd(std::chrono::milliseconds timeout, std::size_t maxBytes);
    /// Writes all of `text`, waiting at most `timeout` in all.
    NetResult<bool> WriteAll(std::string_view text, std::chrono::milliseconds timeout);

private:
    friend class TcpListener;
    using Socket::Socket;
};

/// A listening TCP socket.
class TcpListener : public Socket {
public:
    /// Listens on `local` (port 0 lets the system choose).
    static NetResult<TcpListener> Listen(const SocketAddress& local);
    /// Waits at most `timeout` for one connection.
    NetResult<TcpStream> Accept(std::chrono::milliseconds timeout);

private:
    using Socket::Socket;
};

/// The IPv4 loopback address 127.0.0.1 with `port`.
[[nodiscard]] SocketAddress LoopbackAddress(std::uint16_t port);

} // namespace platform
