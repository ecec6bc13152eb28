// The accept layer in front of the server: framing, deadlines and bounds, with raw sockets on loopback.
#include "ConnectionGate.h"

#include "server/LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using backup::ConnectionGate;
using backup::testing::FastSettings;
using backup::testing::LoopbackServer;

// Calls Frame directly, without a server. The limit is inclusive: 1000 passes and 1001 gets 413.
// The twenty-digit length gets 400 instead, as it does not fit in 64 bits and so is no usable
// number. Two Content-Length lines are refused even when they agree.
TEST(ConnectionGate, FramesABodyOnlyByOneWellFormedLength) {
    constexpr std::size_t MOST = 1000;
    const struct {
        // Request line and header lines, each with its line end, but without the blank line that
        // closes a head.
        const char* head;
        // Zero means the head is accepted; otherwise this is the HTTP status to refuse it with.
        int refusal;
        std::size_t bodyBytes; // when not refused
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n", 0, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: 10\r\n", 0, 10},
        {"PUT / HTTP/1.1\r\ncontent-length:   7 \r\n", 0, 7},
        {"PUT / HTTP/1.1\r\nContent-Length: 1000\r\n", 0, 1000},
        {"PUT / HTTP/1.1\r\nContent-Length: 1001\r\n", 413, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: -1\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: +5\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: 0x10\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: 1 2\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: \r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n", 400, 0},
        {"PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", 411, 0},
    };
    for (const auto& c : cases) {
        const ConnectionGate::Framing framing = ConnectionGate::Frame(c.head, MOST);
        EXPECT_EQ(framing.refusal, c.refusal) << c.head;
        if (c.refusal == 0) {
            EXPECT_EQ(framing.bodyBytes, c.bodyBytes) << c.head;
        }
    }
}

// A raw connection from `from` (any 127.0.0.0/8 address) to the server, with a receive bound so that no
// test waits long for an answer that does not come.
class RawClient {
public:
    // Binding before connecting makes the server see the chosen source address; the local port
    // stays 0, so the system picks a free one. The receive bound of 4 seconds applies to each
    // recv, not to the whole exchange, and outlasts the one-second timeouts set in Quick.
    RawClient(int port, const char* from = "127.0.0.1") : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        _connected = connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
        timeval bound{.tv_sec = 4, .tv_usec = 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    }
    ~RawClient() { close(_fd); }
    // The object owns its descriptor; a copy would close the same number twice, perhaps after it
    // was given to another socket.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Tells only that the TCP connection came about. The server can still turn it away afterwards,
    // as it does with the ninth connection below.
    [[nodiscard]] bool connected() const { return _connected; }
    // MSG_NOSIGNAL keeps a connection the server has already closed from ending the test process
    // with SIGPIPE. The result is dropped because the tests judge by the answer they read.
    void Send(std::string_view bytes) const { (void)send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    /// Everything the server sends until it closes the connection or the bound runs out.
    [[nodiscard]] std::string ReadAll() const {
        std::string all;
        char buffer[4096];
        // recv gives 0 when the server closes and -1 on an error or when the bound runs out.
        // Either ends the loop, and the caller gets what arrived until then without learning which
        // it was.
        for (ssize_t count = 0; (count = recv(_fd, buffer, sizeof buffer, 0)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(count));
        }
        return all;
    }
    /// The status of the first answer, or 0 when none came.
    [[nodiscard]] int Status() const {
        const std::string answer = ReadAll();
        // "HTTP/1.1 " is 9 characters long, so the number starts at offset 9; atoi stops at the
        // space after it, and "HTTP/1.1 408 ..." gives 408.
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

private:
    int _fd;
    bool _connected = false;
};

// Limits small enough to reach in a test: two workers, eight connections per address, and timeouts
// of one second so that the server acts well before a RawClient stops waiting.
backup::ListenSettings Quick() {
    backup::ListenSettings listen = LoopbackServer::Listening();
    listen.threads = 2;
    listen.readTimeoutSeconds = 1;
    listen.idleTimeoutSeconds = 1;
    listen.maxConnectionsPerAddress = 8;
    return listen;
}

TEST(ConnectionGate, AnswersARequestItCannotFrameAtOnce) {
    LoopbackServer server(FastSettings(), ":memory:", {}, Quick());
    const struct {
        const char* what;
        // Null stands for hugeHead, which is built at run time and so is put in by the loop.
        const char* request;
        int status;
    } cases[] = {
        {"negative length", "PUT /serverFile.php?file=a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"malformed length", "PUT /serverFile.php?file=a HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
        {"body too large", "PUT /serverFile.php?file=a HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"chunked body", "PUT /serverFile.php?file=a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"head too large", nullptr, 431},
    };
    const std::string hugeHead = "GET / HTTP/1.1\r\nX-Pad: " + std::string(20000, 'a') + "\r\n\r\n";
    for (const auto& c : cases) {
        RawClient client(server.port());
        client.Send(c.request != nullptr ? c.request : hugeHead.c_str());
        // No body is ever sent, so the status has to come from the head alone; a server waiting
        // for the announced 99999999 bytes would not answer 413 here.
        EXPECT_EQ(client.Status(), c.status) << c.what;
    }
}

TEST(ConnectionGate, SlowClientsHoldNoWorkerAndMissTheirDeadline) {
    LoopbackServer server(FastSettings(), ":memory:", {}, Quick());
    // More slow connections than workers, each from its own address, each with half a request head.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 6; ++i) {
        const std::string from = "127.0.0." + std::to_string(10 + i);
        slow.push_back(std::make_unique<RawClient>(server.port(), from.c_str()));
        // Stops in the middle of a header name, so the head is never complete.
        slow.back()->Send("GET /uniqueId.php HTTP/1.1\r\nHo");
    }
    httplib::Client normal("127.0.0.1", server.port());
    normal.set_read_timeout(2, 0);
    // Sent while the six unfinished heads are pending. If each of them held a worker, none would
    // be free to take this request.
    auto issued = normal.Get("/uniqueId.php", {{"X-Api-Key", backup::testing::TEST_API_KEY}});
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->status, 200);
    // The request deadline (1 s) runs out for every one of them: 408 and closed.
    for (const auto& client : slow) {
        // The deadlines run side by side, and a 408 that has already arrived waits in the socket's
        // buffer, so reading the clients one after another loses nothing.
        EXPECT_EQ(client->Status(), 408);
    }
}

TEST(ConnectionGate, ClosesIdleConnectionsAndBoundsThoseOfOneAddress) {
    LoopbackServer server(FastSettings(), ":memory:", {}, Quick());
    std::vector<std::unique_ptr<RawClient>> held;
    // Eight is the maxConnectionsPerAddress of Quick. The vector keeps the clients alive, since
    // destroying one would close its connection and free a place.
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.7"));
        ASSERT_TRUE(held.back()->connected());
    }
    RawClient ninth(server.port(), "127.0.0.7");
    // This client sends nothing, so the 429 answers the connection itself and not a request.
    EXPECT_EQ(ninth.Status(), 429);
    RawClient elsewhere(server.port(), "127.0.0.8");
    elsewhere.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    // Served, then closed when idle for a second: the read ends well inside its four-second bound.
    const std::string answer = elsewhere.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    for (const auto& client : held) {
        // These connections never began a request, so they are expected to close without a byte,
        // unlike the half-sent heads above that get a 408.
        EXPECT_EQ(client->ReadAll(), "");
    }
}

TEST(ConnectionGate, CountsConnectionsAgainstTheAddressRate) {
    backup::ServiceSettings settings = FastSettings();
    // A burst of 3 with one try back in 1000 minutes, so nothing noticeable returns during the
    // test.
    settings.perAddress = {.perMinute = 0.001, .burst = 3.0};
    LoopbackServer server(settings, ":memory:", {}, Quick());
    RawClient first(server.port(), "127.0.0.9");
    RawClient second(server.port(), "127.0.0.9");
    RawClient third(server.port(), "127.0.0.9");
    // Three connections that never sent a byte took the three tries.
    RawClient fourth(server.port(), "127.0.0.9");
    // Four connections are below the eight allowed at once, so this 429 comes from the rate and
    // not from the bound on open connections.
    EXPECT_EQ(fourth.Status(), 429);
}

TEST(ConnectionGate, AnswersPipelinedRequestsInOrder) {
    LoopbackServer server(FastSettings(), ":memory:", {}, Quick());
    RawClient client(server.port());
    // Both requests go out in one send, so the second may already be waiting while the first is
    // served. Their different statuses tell the answers apart, and Connection: close on the last
    // one ends ReadAll without waiting for the idle timeout.
    client.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\nGET /nothing HTTP/1.1\r\nHost: x\r\nX-Api-Key: " +
                std::string(backup::testing::TEST_API_KEY) + "\r\nConnection: close\r\n\r\n");
    const std::string answers = client.ReadAll();
    const std::size_t first = answers.find("HTTP/1.1 200");
    const std::size_t second = answers.find("HTTP/1.1 404");
    EXPECT_NE(first, std::string::npos) << answers;
    // This check is needed besides the comparison below: a missing second answer gives npos, the
    // largest value, and the comparison alone would pass.
    EXPECT_NE(second, std::string::npos) << answers;
    EXPECT_LT(first, second);
}

TEST(ConnectionGate, TakesTheClientFromForwardedForOnlyFromATrustedProxy) {
    backup::ListenSettings listen = Quick();
    listen.trustedProxies = {"127.0.0.20"};
    LoopbackServer server(FastSettings(), ":memory:", {}, listen);
    const std::string request =
        "GET /health HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 198.51.100.1, 203.0.113.5\r\n"
        "Connection: close\r\n\r\n";
    RawClient proxy(server.port(), "127.0.0.20");
    proxy.Send(request);
    EXPECT_EQ(proxy.Status(), 200);
    RawClient stranger(server.port(), "127.0.0.21");
    stranger.Send(request);
    EXPECT_EQ(stranger.Status(), 200);
    const std::vector<std::string> lines = server.lines(2);
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // The spaces around the address make the whole field match, not the tail of a longer one.
    EXPECT_TRUE(logged(" 203.0.113.5 GET /health 200"));
    EXPECT_TRUE(logged(" 127.0.0.21 GET /health 200"));
    EXPECT_FALSE(logged("198.51.100.1"));
}

} // namespace
