/*
 * Wraps UDP and TCP descriptors so that each wait has a time limit. The sockets are non-blocking:
 * an operation tries its system call first, and when that would block it polls until the socket is
 * ready or a deadline passes, then tries again. The deadline is computed once per operation, so
 * retries share one time-out instead of starting a new one. Failures come back as text in a
 * NetResult, built from errno right after the failing call. The factory functions hold a new
 * descriptor in a local socket object, which closes it on an early return and is moved out on
 * success.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to run before another call can change it. In the factories the returned
// text is built before the local socket's destructor closes the descriptor.
std::string ErrorText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Waits until the descriptor is ready for `events` or the deadline passes; retries after signals.
// Returns the poll revents, 0 on time-out, -1 on error (errno set).
int WaitUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew in each round, so a signal does not extend the wait: with 500 ms to go
        // and a signal after 200 ms, the next poll gets about 300 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{fd, events, 0};
        // A negative time-out would make poll wait without end, so a deadline already passed
        // becomes 0, which checks once and returns.
        int ready = poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // The events can be POLLERR or POLLHUP instead of the ones asked for; they count as ready
        // too, and the caller's next call then reports the actual error.
        return ready <= 0 ? ready : entry.revents;
    }
}

// A non-blocking socket, so every wait goes through poll with a deadline and nothing blocks longer.
int NewSocket(int family, int type) {
    // SOCK_CLOEXEC closes the descriptor when a child process executes another program, so a
    // started program does not hold the socket open.
    return socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// After a call on the non-blocking socket failed: the error text when the failure is final, or nothing
// once the socket is ready for `events` again and the call is worth retrying.
std::optional<std::string> WaitToRetry(int fd, short events, Clock::time_point deadline, const char* what) {
    // errno must still be that of the failed call. An interrupted call also goes through the poll,
    // which returns at once if the socket is ready.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return ErrorText(what);
    }
    const int ready = WaitUntil(fd, events, deadline);
    if (ready == 0) {
        return std::string(what) + ": timed out";
    }
    if (ready < 0) {
        return ErrorText(what);
    }
    return std::nullopt;
}

} // namespace

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
Socket::Socket(Socket&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    // Without this check a self-move would close the descriptor and lose it.
    if (this != &other) {
        Close();
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

Socket::~Socket() {
    Close();
}

void Socket::Close() {
    if (_fd >= 0) {
        ::close(_fd);
        // Makes a second Close, such as the destructor's, do nothing; the system may have given
        // the old number to another file by then.
        _fd = -1;
    }
}

SocketAddress Socket::localAddress() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (_fd < 0 || getsockname(_fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return {};
    }
    return SocketAddress(&storage, length);
}

// Any family other than AF_INET6 gets an IPv4 socket. The port stays 0 from the zeroed storage.
NetResult<UdpSocket> UdpSocket::Open(int family) {
    sockaddr_storage any{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(any);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_any;
        length = sizeof v6;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(any);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_ANY);
        length = sizeof v4;
    }
    return Bind(SocketAddress(&any, length));
}

NetResult<UdpSocket> UdpSocket::Bind(const SocketAddress& local) {
    UdpSocket sock(NewSocket(local.family(), SOCK_DGRAM));
    if (!sock.isOpen()) {
        return NetResult<UdpSocket>::Fail(ErrorText("udp socket"));
    }
    if (bind(sock._fd, static_cast<const sockaddr*>(local.data()), local.length()) != 0) {
        return NetResult<UdpSocket>::Fail(ErrorText("udp bind"));
    }
    return NetResult<UdpSocket>::Ok(std::move(sock));
}

NetResult<bool> UdpSocket::SendTo(const SocketAddress& to, std::span<const std::uint8_t> bytes,
                                  std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        ssize_t sent = sendto(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                              static_cast<const sockaddr*>(to.data()), to.length());
        // A datagram goes out whole or not at all, so there is no remainder to send; 0 is the
        // success of an empty one.
        if (sent >= 0) {
            return NetResult<bool>::Ok(true);
        }
        if (auto error = WaitToRetry(_fd, POLLOUT, deadline, "udp send")) {
            return NetResult<bool>::Fail(*error);
        }
    }
}

NetResult<Datagram> UdpSocket::Receive(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    // Larger than the 16-bit length field of a UDP datagram can describe.
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        sockaddr_storage from{};
        // recvfrom overwrites the length, so it is set again for each try.
        socklen_t length = sizeof from;
        ssize_t got =
            recvfrom(_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Zero bytes are a valid empty datagram here, not the end of a stream as in ReadToEnd.
        if (got >= 0) {
            buffer.resize(static_cast<size_t>(got));
            return NetResult<Datagram>::Ok(Datagram{std::move(buffer), SocketAddress(&from, length)});
        }
        // An ICMP error from an earlier send (port unreachable) surfaces here; it is a failure too.
        if (auto error = WaitToRetry(_fd, POLLIN, deadline, "udp receive")) {
            return NetResult<Datagram>::Fail(*error);
        }
    }
}

NetResult<TcpStream> TcpStream::Connect(const SocketAddress& to, std::chrono::milliseconds timeout) {
    TcpStream stream(NewSocket(to.family(), SOCK_STREAM));
    if (!stream.isOpen()) {
        return NetResult<TcpStream>::Fail(ErrorText("tcp socket"));
    }
    if (connect(stream._fd, static_cast<const sockaddr*>(to.data()), to.length()) != 0) {
        // On a non-blocking socket EINPROGRESS means the handshake goes on in the background; the
        // socket turns writable when it ends.
        if (errno != EINPROGRESS) {
            return NetResult<TcpStream>::Fail(ErrorText("tcp connect"));
        }
        int ready = WaitUntil(stream._fd, POLLOUT, Clock::now() + timeout);
        if (ready == 0) {
            return NetResult<TcpStream>::Fail("tcp connect: timed out");
        }
        // Writable means finished, not connected: a refused connection wakes the poll as well, and
        // SO_ERROR holds the outcome. That code is returned in a variable, so errno plays no part
        // in its text.
        int error = 0;
        socklen_t length = sizeof error;
        if (ready < 0 || getsockopt(stream._fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return NetResult<TcpStream>::Fail(ErrorText("tcp connect"));
        }
        if (error != 0) {
            return NetResult<TcpStream>::Fail(std::string("tcp connect: ") + std::strerror(error));
        }
    }
    return NetResult<TcpStream>::Ok(std::move(stream));
}

NetResult<std::string> TcpStream::ReadToEnd(std::chrono::milliseconds timeout, std::size_t maxBytes) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::string text;
    char buffer[512];
    for (;;) {
        ssize_t got = recv(_fd, buffer, sizeof buffer, 0);
        if (got == 0) {
            return NetResult<std::string>::Ok(std::move(text));
        }
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            // Exactly maxBytes is accepted. With a limit of 1000, reads of 512 and 488 bytes pass,
            // and one byte more fails; the text read so far is then dropped.
            if (text.size() > maxBytes) {
                return NetResult<std::string>::Fail("tcp read: more than " + std::to_string(maxBytes) +
                                                    " bytes");
            }
            continue;
        }
        if (auto error = WaitToRetry(_fd, POLLIN, deadline, "tcp read")) {
            return NetResult<std::string>::Fail(*error);
        }
    }
}

NetResult<bool> TcpStream::WriteAll(std::string_view text, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which would end the process by default.
        ssize_t sent = send(_fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // The system may take only part: if 6 of 10 bytes go, the next round sends the last 4.
            // After a failure the peer may already have received a beginning of the text.
            text.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent == 0) {
            errno = EAGAIN; // nothing taken: wait for room as for a full buffer
        }
        if (auto error = WaitToRetry(_fd, POLLOUT, deadline, "tcp write")) {
            return NetResult<bool>::Fail(*error);
        }
    }
    return NetResult<bool>::Ok(true);
}

NetResult<TcpListener> TcpListener::Listen(const SocketAddress& local) {
    TcpListener listener(NewSocket(local.family(), SOCK_STREAM));
    if (!listener.isOpen()) {
        return NetResult<TcpListener>::Fail(ErrorText("tcp socket"));
    }
    int on = 1;
    // Lets the port be bound again while connections of an earlier listener are still in
    // TIME_WAIT.
    setsockopt(listener._fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listener._fd, static_cast<const sockaddr*>(local.data()), local.length()) != 0 ||
        listen(listener._fd, 8) != 0) {
        return NetResult<TcpListener>::Fail(ErrorText("tcp listen"));
    }
    return NetResult<TcpListener>::Ok(std::move(listener));
}

NetResult<TcpStream> TcpListener::Accept(std::chrono::milliseconds timeout) {
    int ready = WaitUntil(_fd, POLLIN, Clock::now() + timeout);
    if (ready == 0) {
        return NetResult<TcpStream>::Fail("tcp accept: timed out");
    }
    // When the poll failed, accept4 is skipped so that errno still describes the poll. The flags
    // are given anew because on Linux an accepted socket does not inherit them from the listener.
    int fd = ready < 0 ? -1 : accept4(_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return NetResult<TcpStream>::Fail(ErrorText("tcp accept"));
    }
    return NetResult<TcpStream>::Ok(TcpStream(fd));
}

SocketAddress LoopbackAddress(std::uint16_t port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    // Port and address are stored in network byte order; SocketAddress::port converts back.
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return SocketAddress(&v4, sizeof v4);
}

} // namespace platform
