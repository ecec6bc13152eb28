/*
 * Exercises address parsing and the UDP and TCP sockets over loopback, with time limits on the
 * waiting calls. Servers bind port 0 so that the system picks a free port, then hand the address
 * they really got to the client, which lets runs go side by side without clashing. For TCP, Peer
 * serves one connection on its own thread while the test thread reads. Results carry either a
 * value or an error text, and the tests check both sides.
 */
#include "platform/net/Socket.h"

#include "platform/net/NetAddress.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(HostPort, SettingsNameAHostWithAnOptionalPort) {
    struct Case {
        const char* text;
        std::optional<HostPort> expected;
    };
    // 123 is the default port passed to Parse. An IPv6 address needs brackets only to carry a
    // port: bare ::1 is all host. A port that is written must be a whole number from 1 to 65535,
    // so an empty one, 0, 65536 and 12a reject the whole text.
    const Case cases[] = {
        {"pool.ntp.org", HostPort{"pool.ntp.org", 123}},
        {"127.0.0.1:40123", HostPort{"127.0.0.1", 40123}},
        {"[::1]:1123", HostPort{"::1", 1123}},
        {"[::1]", HostPort{"::1", 123}},
        {"::1", HostPort{"::1", 123}},
        {"time.example:65535", HostPort{"time.example", 65535}},
        {"", std::nullopt},
        {":123", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12a", std::nullopt},
        {"host:-1", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]x", std::nullopt},
        {"[]:123", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostPort::Parse(c.text, 123), c.expected) << c.text;
    }
}

TEST(Resolve, AddressLiteralsResolveToThemselves) {
    auto loopback = Resolve({"127.0.0.1", 4000}, SocketKind::Datagram);
    ASSERT_TRUE(loopback) << loopback.error;
    EXPECT_EQ(loopback.value->front(), LoopbackAddress(4000));
    EXPECT_EQ(loopback.value->front().ToString(), "127.0.0.1:4000");
    EXPECT_NE(loopback.value->front(), LoopbackAddress(4001));
}

TEST(UdpSocket, ADatagramComesWithItsSenderAndSilenceTimesOut) {
    auto server = UdpSocket::Bind(LoopbackAddress(0));
    auto client = UdpSocket::Open(LoopbackAddress(0).family());
    ASSERT_TRUE(server && client);
    const SocketAddress serverAddress = server.value->localAddress();
    const std::uint8_t hello[] = {1, 2, 3};
    ASSERT_TRUE(client.value->SendTo(serverAddress, hello, 1s));
    auto got = server.value->Receive(1s);
    ASSERT_TRUE(got) << got.error;
    EXPECT_EQ(got.value->bytes, std::vector<std::uint8_t>(hello, hello + 3));
    // Only the ports are compared: the client was never bound to loopback, so its local address
    // may not name the host the server saw.
    EXPECT_EQ(got.value->from.port(), client.value->localAddress().port());

    const auto start = std::chrono::steady_clock::now();
    auto none = client.value->Receive(100ms);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.error, "udp receive: timed out");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// A peer that accepts one connection and runs `serve` on it, on its own thread.
class Peer {
public:
    // Listening starts before the thread and before the constructor returns, so address() is valid
    // at once and a client may connect before Accept runs. If listening fails, no thread starts.
    explicit Peer(std::function<void(TcpStream&)> serve) {
        auto listener = TcpListener::Listen(LoopbackAddress(0));
        if (!listener) {
            return;
        }
        _listener = std::move(*listener.value);
        _thread = std::thread([this, serve = std::move(serve)] {
            // The limit lets the thread finish when nobody connects; otherwise the join in the
            // destructor would wait forever.
            if (auto connection = _listener.Accept(2s)) {
                serve(*connection.value);
            }
        });
    }
    // The thread uses _listener through this, so it must be joined before the members are
    // destroyed. A joinable std::thread that is destroyed would also end the program.
    ~Peer() {
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    [[nodiscard]] SocketAddress address() const { return _listener.localAddress(); }

private:
    TcpListener _listener;
    std::thread _thread;
};

TEST(TcpStream, ReadingToTheEndIsBoundedInTimeAndSize) {
    struct Case {
        const char* name;
        std::function<void(TcpStream&)> serve;
        std::optional<std::string> expected;
    };
    // Each failing row breaks one limit of the 300 ms, 1024 byte read. The trickle sends every 60
    // ms for about 480 ms, so no single gap is long and only a limit on the total time catches it.
    // The silent peer holds on for 500 ms, and 5000 bytes exceed the size.
    const Case cases[] = {
        {"closes after a line", [](TcpStream& s) { (void)s.WriteAll("hello\n", 1s); },
         std::string("hello\n")},
        {"trickles past the time",
         [](TcpStream& s) {
             for (int i = 0; i < 8; ++i) {
                 if (!s.WriteAll("x", 1s)) {
                     return;
                 }
                 std::this_thread::sleep_for(60ms);
             }
         },
         std::nullopt},
        {"never closes",
         [](TcpStream& s) {
             (void)s.WriteAll("line\n", 1s);
             std::this_thread::sleep_for(500ms);
         },
         std::nullopt},
        {"sends too much", [](TcpStream& s) { (void)s.WriteAll(std::string(5000, 'y'), 1s); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the stream, so the stream is destroyed first and the peer joined after
        // it; a peer still writing can then fail and return early.
        Peer peer(c.serve);
        auto stream = TcpStream::Connect(peer.address(), 300ms);
        ASSERT_TRUE(stream) << stream.error;
        const auto start = std::chrono::steady_clock::now();
        auto text = stream.value->ReadToEnd(300ms, 1024);
        // 450 ms lies below the 480 and 500 ms the slow peers hold on, so passing means the reader
        // stopped by its own limit and not because the peer closed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 450ms);
        EXPECT_EQ(text.value, c.expected) << text.error;
    }
}

TEST(TcpStream, ConnectingWhereNobodyListensFails) {
    // The listener's scope ends before the connect, leaving a port that was free a moment ago and
    // has nobody on it.
    SocketAddress closed;
    {
        auto listener = TcpListener::Listen(LoopbackAddress(0));
        ASSERT_TRUE(listener);
        closed = listener.value->localAddress();
    }
    auto stream = TcpStream::Connect(closed, 300ms);
    EXPECT_FALSE(stream);
    EXPECT_NE(stream.error.find("tcp connect"), std::string::npos);
}

} // namespace
} // namespace platform
