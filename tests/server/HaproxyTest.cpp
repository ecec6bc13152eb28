// The repository's HAProxy configuration in front of three real instances on one store: TLS at the
// edge, health checks, per-address limits and the request time-out, with HAProxy on loopback.
#include "server/LoopbackServer.h"
#include "server/StoreTest.h"
#include "server/TestCertificate.h"

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using backup::testing::FastSettings;
using backup::testing::LoopbackServer;
using backup::testing::TEST_API_KEY;

constexpr const char* HAPROXY = "/usr/sbin/haproxy";
const httplib::Headers KEY = {{"X-Api-Key", TEST_API_KEY}};

class HaproxyTest : public backup::testing::StoreTest {
protected:
    struct Limits {
        std::string requestsPer10s = "1000";
        std::string requestTimeout = "10s";
        std::string requestsPerInstance = "16";
    };

    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (access(HAPROXY, X_OK) != 0) {
            GTEST_SKIP() << "HAProxy is not installed (no " << HAPROXY
                         << "); tools/install-deps.sh installs it";
        }
        backup::testing::WriteSelfSignedCertificate(folder());
        std::ofstream both(folder() / "both.pem");
        both << std::ifstream(folder() / "cert.pem").rdbuf() << std::ifstream(folder() / "key.pem").rdbuf();
    }
    void TearDown() override {
        if (_haproxy > 0) {
            kill(_haproxy, SIGTERM);
            waitpid(_haproxy, nullptr, 0);
        }
        instances.clear();
        StoreTest::TearDown();
    }

    // Three instances on the test's store, each trusting HAProxy's X-Forwarded-For, and HAProxy.
    void Start(const Limits& limits, const backup::ServiceSettings& service = FastSettings()) {
        backup::ListenSettings listen = LoopbackServer::Listening();
        listen.trustedProxies = {"127.0.0.1"};
        for (int i = 0; i < 3; ++i) {
            instances.push_back(
                std::make_unique<LoopbackServer>(service, location(), LoopbackServer::Mount{}, listen));
        }
        port = backup::testing::FreeLoopbackPort();
        const std::vector<std::string> environment = {
            "NERILO_BIND=127.0.0.1:" + std::to_string(port),
            "NERILO_CERT=" + (folder() / "both.pem").string(),
            "NERILO_INSTANCE_1=127.0.0.1:" + std::to_string(instances[0]->port()),
            "NERILO_INSTANCE_2=127.0.0.1:" + std::to_string(instances[1]->port()),
            "NERILO_INSTANCE_3=127.0.0.1:" + std::to_string(instances[2]->port()),
            "NERILO_INSTANCE_MAXCONN=" + limits.requestsPerInstance,
            "NERILO_MAX_CONNECTIONS=2000",
            "NERILO_MAX_CONN=20",
            "NERILO_CONN_RATE=1000",
            "NERILO_REQ_RATE=" + limits.requestsPer10s,
            "NERILO_REQUEST_TIMEOUT=" + limits.requestTimeout,
        };
        const std::string log = (folder() / "haproxy.log").string();
        _haproxy = fork();
        if (_haproxy == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (std::freopen(log.c_str(), "a", stdout) == nullptr ||
                std::freopen(log.c_str(), "a", stderr) == nullptr) {
                _exit(126);
            }
            std::vector<char*> env;
            for (const std::string& entry : environment) {
                env.push_back(const_cast<char*>(entry.c_str()));
            }
            env.push_back(nullptr);
            execle(HAPROXY, HAPROXY, "-db", "-f", NERILO_HAPROXY_CONFIG, static_cast<char*>(nullptr),
                   env.data());
            _exit(127);
        }
        for (int attempt = 0; attempt < 200 && !Client()->Get("/uniqueId.php", KEY); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

    [[nodiscard]] std::unique_ptr<httplib::SSLClient> Client() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        client->set_ca_cert_path((folder() / "cert.pem").c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(5, 0);
        return client;
    }

    std::vector<std::unique_ptr<LoopbackServer>> instances;
    int port = 0;

private:
    pid_t _haproxy = -1;
};
NERILO_ON_BOTH_STORES(HaproxyTest);

TEST_P(HaproxyTest, BalancesTheInstancesOverTlsAndKeepsEachCodesFile) {
    Start({});
    auto client = Client();
    auto issued = client->Get("/uniqueId.php", KEY);
    ASSERT_TRUE(issued);
    ASSERT_EQ(issued->status, 200);
    client->set_basic_auth(issued->body.substr(0, 6), issued->body.substr(6));
    auto put = client->Put("/serverFile.php?file=nerilo_save.db", KEY, "through the edge",
                           "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    for (int i = 0; i < 12; ++i) {
        auto got = Client()->Get("/uniqueId.php", KEY);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 200);
    }
    auto got = client->Get("/serverFile.php?file=nerilo_save.db", KEY);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "through the edge");
    for (const auto& instance : instances) {
        EXPECT_FALSE(instance->lines(1).empty()) << "an instance was never asked";
    }
    // The world does not reach /health through the edge.
    EXPECT_EQ(Client()->Get("/health")->status, 404);
}

TEST_P(HaproxyTest, TakesADeadInstanceOutAndServesOnWithTheOthers) {
    Start({});
    instances[1].reset();
    // Within a few checks the dead instance is out; from then on every request is served.
    int servedInARow = 0;
    for (int attempt = 0; attempt < 100 && servedInARow < 20; ++attempt) {
        auto got = Client()->Get("/uniqueId.php", KEY);
        servedInARow = got && got->status == 200 ? servedInARow + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(servedInARow, 20);
}

// Eighteen clients ask for a new code at once. Each instance has one password hash slot, a hash takes
// a while and a request waits little for the slot before it is answered busy: given six of them at
// once, an instance would refuse the last ones. The edge gives each instance one request at a time and
// keeps the others in its queue until an instance is free, so every one is served. (HAProxy's threads
// may let a second request through now and then; the wait for a slot covers that one.)
TEST_P(HaproxyTest, NewCodesBeyondWhatTheInstancesCanHashWaitAtTheEdge) {
    backup::ServiceSettings oneSlot = FastSettings();
    oneSlot.hashThreads = 1;
    oneSlot.hashWait = std::chrono::milliseconds(600);
    oneSlot.hashCost = {.operations = 7, .memoryBytes = 64 * 1024 * 1024};
    Start({.requestsPerInstance = "1"}, oneSlot);
    // Status (0: no answer), Retry-After and body of each of `count` requests sent at once.
    struct Reply {
        int status = 0;
        std::string retryAfter;
        std::string body;
    };
    const auto burst = [](std::size_t count, const std::function<httplib::Result()>& ask) {
        std::vector<Reply> replies(count);
        std::vector<std::thread> clients;
        for (Reply& reply : replies) {
            clients.emplace_back([&reply, &ask] {
                if (const httplib::Result result = ask()) {
                    reply = {result->status, result->get_header_value("Retry-After"), result->body};
                }
            });
        }
        for (std::thread& client : clients) {
            client.join();
        }
        return replies;
    };
    for (const Reply& reply : burst(18, [&] {
             auto client = Client();
             client->set_read_timeout(20, 0);
             return client->Get("/uniqueId.php", KEY);
         })) {
        EXPECT_EQ(reply.status, 200) << reply.body;
    }
    // Twelve at once straight at one instance: it refuses what it cannot hash in time, and says when
    // to come back.
    int busy = 0;
    for (const Reply& reply : burst(12, [&] {
             httplib::Client direct("127.0.0.1", instances[0]->port());
             direct.set_read_timeout(20, 0);
             return direct.Get("/uniqueId.php", KEY);
         })) {
        if (reply.status == 503) {
            ++busy;
            EXPECT_EQ(reply.retryAfter, "1");
        } else {
            EXPECT_EQ(reply.status, 200) << reply.body;
        }
    }
    EXPECT_GT(busy, 0);
}

// With no instance up the edge itself answers busy, and says when to come back too.
TEST_P(HaproxyTest, WithEveryInstanceDownTheEdgeAnswersBusy) {
    Start({});
    instances.clear();
    auto got = Client()->Get("/uniqueId.php", KEY);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 503);
    EXPECT_EQ(got->get_header_value("Retry-After"), "1");
}

TEST_P(HaproxyTest, LimitsTheRequestsOfOneAddressAtTheEdge) {
    Start({.requestsPer10s = "8"});
    int served = 0;
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        auto got = Client()->Get("/uniqueId.php", KEY);
        ASSERT_TRUE(got);
        served += got->status == 200;
        refused += got->status == 429;
    }
    EXPECT_GE(served, 7);
    EXPECT_GE(refused, 3);
}

TEST_P(HaproxyTest, ASlowClientMeetsTheRequestTimeOutAtTheEdge) {
    Start({.requestTimeout = "1s"});
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    timeval bound{.tv_sec = 5, .tv_usec = 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    SSL* tls = SSL_new(context);
    SSL_set_fd(tls, fd);
    ASSERT_EQ(SSL_connect(tls), 1);
    const std::string half = "GET /uniqueId.php HTTP/1.1\r\nHost: x\r\nX-Api";
    SSL_write(tls, half.data(), static_cast<int>(half.size()));
    char answer[512] = {};
    const int count = SSL_read(tls, answer, sizeof answer - 1);
    EXPECT_GT(count, 0);
    EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 408", 0), 0u) << answer;
    SSL_free(tls);
    close(fd);
    SSL_CTX_free(context);
}

} // namespace
