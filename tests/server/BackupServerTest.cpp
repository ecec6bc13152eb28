/*
 * Tests the save backup service over real connections on loopback, up to killing and restarting
 * the program. A client asks for a code, whose two parts then serve as user name and password for
 * uploading, downloading and deleting one file, and an error number in the JSON body tells how a
 * request ended. The tests of BackupServerOnStore run on both kinds of store, SQLite and
 * PostgreSQL. Order matters in the rate limit test, where earlier requests have used up part of an
 * allowance. The limiter is also tested alone, with times passed in instead of waited for.
 */
#include "server/LoopbackServer.h"
#include "server/StoreTest.h"
#include "server/TestCertificate.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using backup::testing::FastSettings;
using backup::testing::LoopbackServer;
using backup::testing::TEST_API_KEY;
namespace protocol = platform::server_file;

const char* FILE_URL = "/serverFile.php?file=nerilo_save.db";

httplib::Headers KeyHeaders(const std::string& key = TEST_API_KEY) {
    return {{"X-Api-Key", key}};
}

// The 19 characters of an issued code cut in two: the first 6 are the user name, the other 13 the
// password.
struct Code {
    std::string user;
    std::string password;
};

// Keeps one connection open for its requests, which the address limit counts once. The credentials
// of the last Put, Get or Delete stay set, so later calls through http() send them too.
class Client {
public:
    explicit Client(int port) : _http("127.0.0.1", port) { _http.set_keep_alive(true); }

    Code Issue() {
        auto result = _http.Get("/uniqueId.php", KeyHeaders());
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, 200);
        return {result->body.substr(0, 6), result->body.substr(6)};
    }
    httplib::Result Put(const Code& code, const std::string& bytes, const std::string& url = FILE_URL) {
        _http.set_basic_auth(code.user, code.password);
        return _http.Put(url.c_str(), KeyHeaders(), bytes, "application/octet-stream");
    }
    httplib::Result Get(const Code& code, const std::string& key = TEST_API_KEY) {
        _http.set_basic_auth(code.user, code.password);
        return _http.Get(FILE_URL, KeyHeaders(key));
    }
    httplib::Result Delete(const Code& code) {
        _http.set_basic_auth(code.user, code.password);
        return _http.Delete(FILE_URL, KeyHeaders());
    }
    httplib::Client& http() { return _http; }

private:
    httplib::Client _http;
};

// Turns an answer into one number to compare: -1 when no answer came, -2 when the body is not a
// JSON object with an error field, otherwise that field, which is 0 for success. Parsing is told
// not to throw, so a plain text body also ends in -2.
int ErrorCode(const httplib::Result& result) {
    if (!result) {
        return -1;
    }
    const auto json = nlohmann::json::parse(result->body, nullptr, false);
    return json.is_object() && json.contains("error") ? json["error"].get<int>() : -2;
}

std::filesystem::path TempFolder() {
    // mkdtemp replaces the X's in the string itself, so the string it was given is the path to
    // return. The caller removes the folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-server-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

class BackupServerOnStore : public backup::testing::StoreTest {};
NERILO_ON_BOTH_STORES(BackupServerOnStore);

TEST(BackupServer, IssuesLongRandomCodesAndKeepsOnlyAHashOfThePassword) {
    const std::filesystem::path folder = TempFolder();
    std::vector<Code> codes;
    {
        // The server lives only in this block, so it is gone before its database files are read
        // from disk below.
        LoopbackServer server(FastSettings(), (folder / "backup.db").string());
        Client client(server.port());
        for (int i = 0; i < 20; ++i) {
            codes.push_back(client.Issue());
        }
    }
    std::set<std::string> users;
    for (const Code& code : codes) {
        EXPECT_EQ(code.user.size(), 6u);
        EXPECT_EQ(code.password.size(), 13u);
        // The 32 characters allowed are the digits and the capitals without I, L, O and U.
        EXPECT_EQ((code.user + code.password).find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"),
                  std::string::npos);
        users.insert(code.user);
    }
    EXPECT_EQ(users.size(), codes.size());

    std::ifstream file(folder / "backup.db", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // SQLite can keep recent writes in this side file until they are moved into the main one, so
    // both are searched. If the file does not exist, the stream simply yields an empty string.
    std::ifstream wal(folder / "backup.db-wal", std::ios::binary);
    const std::string walBytes((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
    for (const Code& code : codes) {
        EXPECT_EQ(bytes.find(code.password), std::string::npos);
        EXPECT_EQ(walBytes.find(code.password), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

TEST_P(BackupServerOnStore, KeepsOneFilePerCodeUntilItIsDeletedAndThenTheCodeIsSpent) {
    LoopbackServer server(FastSettings(), location());
    Client client(server.port());
    const Code mine = client.Issue();
    const Code other = client.Issue();
    const std::string first(3000, '\x01');
    std::string second = "second version \0 with a zero byte";
    second.push_back('\xff');

    EXPECT_EQ(ErrorCode(client.Put(other, "another device's file")), 0);
    EXPECT_EQ(ErrorCode(client.Put(mine, first)), 0);
    EXPECT_EQ(ErrorCode(client.Put(mine, second)), 0);
    auto got = client.Get(mine);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(got->body, second);

    EXPECT_EQ(ErrorCode(client.Delete(mine)), 0);
    EXPECT_EQ(ErrorCode(client.Get(mine)), protocol::NOT_FOUND);
    // Deleting spends the code and not just the file, so even a new upload with the right password
    // is refused as unknown.
    EXPECT_EQ(ErrorCode(client.Put(mine, first)), protocol::NOT_FOUND);
    EXPECT_EQ(ErrorCode(client.Delete(mine)), protocol::NOT_FOUND);
    // The other code is untouched.
    got = client.Get(other);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "another device's file");
}

TEST_P(BackupServerOnStore, RefusesWhatItMustNotServe) {
    LoopbackServer server(FastSettings(), location());
    Client client(server.port());
    const Code code = client.Issue();
    ASSERT_EQ(ErrorCode(client.Put(code, "kept")), 0);
    Code lowercase = code;
    std::transform(lowercase.password.begin(), lowercase.password.end(), lowercase.password.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const Code wrongPassword{code.user, std::string(code.password.rbegin(), code.password.rend())};
    const Code unknownUser{"ZZZZZZ", code.password};
    const Code shortPassword{code.user, code.password.substr(1)};

    // A wrong password, an unknown user and a cut password must give the same 404 and error
    // number, so the answer does not reveal which user names exist. status is the HTTP status,
    // error the number in the body.
    struct Case {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
        int error;
    };
    const std::vector<Case> cases = {
        {"wrong API key", [&] { return client.Get(code, "ffffffffffff"); }, 401, protocol::WRONG_API_KEY},
        {"no API key", [&] { return client.http().Get("/uniqueId.php"); }, 401, protocol::WRONG_API_KEY},
        {"wrong password", [&] { return client.Get(wrongPassword); }, 404, protocol::NOT_FOUND},
        {"unknown user name", [&] { return client.Get(unknownUser); }, 404, protocol::NOT_FOUND},
        {"password cut short", [&] { return client.Get(shortPassword); }, 404, protocol::NOT_FOUND},
        {"upload under a wrong password", [&] { return client.Put(wrongPassword, "x"); }, 404,
         protocol::NOT_FOUND},
        {"file too large", [&] { return client.Put(code, std::string(protocol::MAX_FILE_BYTES + 1, 'x')); },
         413, protocol::TOO_LARGE},
        {"empty file", [&] { return client.Put(code, ""); }, 400, protocol::BAD_REQUEST},
        {"file name with a slash", [&] { return client.Put(code, "x", "/serverFile.php?file=..%2Fetc"); },
         400, protocol::BAD_REQUEST},
        {"no file name", [&] { return client.Put(code, "x", "/serverFile.php"); }, 400,
         protocol::BAD_REQUEST},
        {"no credentials",
         [&] {
             // A new client is needed here, because the shared one would still send the
             // credentials set by an earlier case.
             httplib::Client bare("127.0.0.1", server.port());
             return bare.Get(FILE_URL, KeyHeaders());
         },
         400, protocol::BAD_REQUEST},
        {"unknown script", [&] { return client.http().Get("/index.php", KeyHeaders()); }, 404,
         protocol::BAD_REQUEST},
        {"code script by POST",
         [&] { return client.http().Post("/uniqueId.php", KeyHeaders(), "", "text/plain"); }, 405,
         protocol::BAD_REQUEST},
    };
    for (const Case& c : cases) {
        const httplib::Result result = c.send();
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what;
        EXPECT_EQ(ErrorCode(result), c.error) << c.what;
    }
    // Lowercase letters read as their capitals, and none of the refusals changed the file.
    auto got = client.Get(lowercase);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "kept");
}

TEST_P(BackupServerOnStore, LimitsTheRateOfEachAddressAndOfEachCode) {
    backup::ServiceSettings settings = FastSettings();
    // At 0.001 per minute a new token takes 1,000 minutes, so nothing worth counting refills
    // during the test and the bursts of 5 and 30 are all there is.
    settings.perUser = {.perMinute = 0.001, .burst = 5.0};
    settings.perAddress = {.perMinute = 0.001, .burst = 30.0};
    LoopbackServer server(settings, location());
    Client client(server.port());
    const Code target = client.Issue();
    const Code bystander = client.Issue();
    ASSERT_EQ(ErrorCode(client.Put(target, "kept")), 0);

    // Guessing passwords of one code runs out after the burst, also for the right password.
    int refused = 0;
    for (int i = 0; i < 8; ++i) {
        refused += ErrorCode(client.Get({target.user, "0000000000000"})) == protocol::TOO_MANY_REQUESTS;
    }
    // The upload above took one of the code's 5 tokens, so 4 of the 8 guesses are still checked
    // and the last 4 are refused.
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(ErrorCode(client.Get(target)), protocol::TOO_MANY_REQUESTS);
    EXPECT_EQ(ErrorCode(client.Put(bystander, "mine")), 0);

    // The address as a whole: 30 in all, its one connection and 29 requests, then every request is
    // refused, the code script too.
    for (int served = 14; served < 30; ++served) {
        // Used before this loop: 1 connection, 2 codes issued, 1 upload, 8 guesses, 1 download and
        // the bystander's upload, together 14. The loop adds 16, which makes 30. Requests refused
        // by the code's own limit have counted here as well.
        auto result = client.http().Get("/uniqueId.php", KeyHeaders());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
    auto result = client.http().Get("/uniqueId.php", KeyHeaders());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 429);
}

TEST_P(BackupServerOnStore, HealthAnswersWithoutTheKeyWhenTheStoreDoes) {
    LoopbackServer server(FastSettings(), location());
    httplib::Client client("127.0.0.1", server.port());
    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    EXPECT_EQ(client.Post("/health", "", "text/plain")->status, 405);
}

// While PostgreSQL is down every request that needs it is a clear 503 and /health says so; once it is
// back the instance reconnects by itself and the file confirmed before is there.
TEST_P(BackupServerOnStore, AStoreOutageIsAClear503AndLosesNothing) {
    if (GetParam() != backup::testing::StoreKind::Postgres) {
        GTEST_SKIP() << "a SQLite file cannot go away under the server";
    }
    LoopbackServer server(FastSettings(), location());
    Client client(server.port());
    const Code code = client.Issue();
    ASSERT_EQ(ErrorCode(client.Put(code, "before the outage")), 0);
    cluster()->Stop();
    const struct {
        const char* what;
        std::function<httplib::Result()> send;
    } cases[] = {
        {"issue", [&] { return client.http().Get("/uniqueId.php", KeyHeaders()); }},
        {"upload", [&] { return client.Put(code, "during the outage"); }},
        {"download", [&] { return client.Get(code); }},
        {"health", [&] { return client.http().Get("/health"); }},
    };
    for (const auto& c : cases) {
        const httplib::Result result = c.send();
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, 503) << c.what;
        EXPECT_EQ(ErrorCode(result), protocol::SERVER_FAILED) << c.what;
        // The header tells a client that it may try again after one second, so an outage reads as
        // temporary.
        EXPECT_EQ(result->get_header_value("Retry-After"), "1") << c.what;
    }
    ASSERT_TRUE(cluster()->Start());
    // There is no waiting or retrying here: the first request after the restart already has to
    // find a working connection.
    EXPECT_EQ(client.http().Get("/health")->status, 200);
    auto got = client.Get(code);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "before the outage");
    EXPECT_EQ(ErrorCode(client.Put(code, "after the outage")), 0);
}

TEST_P(BackupServerOnStore, LogsOneLinePerRequestWithoutSecrets) {
    LoopbackServer server(FastSettings(), location());
    Client client(server.port());
    const Code code = client.Issue();
    ASSERT_EQ(ErrorCode(client.Put(code, "kept")), 0);
    ASSERT_EQ(client.Get(code)->status, 200);
    ASSERT_EQ(ErrorCode(client.Get({code.user, "0000000000000"})), protocol::NOT_FOUND);
    // A client that puts its code into the path does not get it logged.
    const std::string codeInPath = "/serverFile.php/" + code.user + code.password;
    ASSERT_EQ(client.http().Get(codeInPath.c_str(), KeyHeaders())->status, 404);
    const std::vector<std::string> lines = server.lines(5);
    ASSERT_EQ(lines.size(), 5u);
    // Requests are logged as their answers go out, by whichever server thread served them, so the lines
    // need not come in the order of the requests.
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("127.0.0.1 PUT /serverFile.php 200"));
    EXPECT_TRUE(logged(" 404 "));
    // An unknown path is logged as a dash, since the path itself may hold a code.
    EXPECT_TRUE(logged("127.0.0.1 GET - 404"));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(code.password), std::string::npos) << line;
        EXPECT_EQ(line.find(code.user), std::string::npos) << line;
        EXPECT_EQ(line.find(TEST_API_KEY), std::string::npos) << line;
        // This word would show that an Authorization header had been written out, and its base64
        // content gives away user name and password.
        EXPECT_EQ(line.find("Basic"), std::string::npos) << line;
    }
}

TEST(BackupServer, ServesPlainHttpOnlyOnLoopback) {
    std::string error;
    // SQLite's in-memory database leaves nothing on disk. Store, service and server are declared
    // in this order because each is built on the one before, and they are destroyed in reverse.
    auto store = backup::BackupStore::Open(":memory:", error);
    backup::BackupService service(FastSettings(), *store);
    backup::BackupServer server(service, nullptr);
    backup::ListenSettings listen;
    listen.host = "0.0.0.0";
    listen.port = 0;
    // Start returns an error text on failure and nothing on success, so a value here means the
    // address was refused. No certificate is set, which makes this plain HTTP on every interface.
    const auto refused = server.Start(listen);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("loopback"), std::string::npos);
    EXPECT_TRUE(backup::BackupServer::IsLoopback("127.0.0.1"));
    EXPECT_TRUE(backup::BackupServer::IsLoopback("::1"));
    EXPECT_FALSE(backup::BackupServer::IsLoopback("10.0.0.1"));
}

TEST(BackupServer, ServesHttpsWithTheGivenCertificate) {
    const std::filesystem::path folder = TempFolder();
    backup::testing::WriteSelfSignedCertificate(folder);
    std::string error;
    auto store = backup::BackupStore::Open(":memory:", error);
    backup::BackupService service(FastSettings(), *store);
    backup::BackupServer server(service, nullptr);
    backup::ListenSettings listen;
    listen.port = 0;
    listen.certificateFile = (folder / "cert.pem").string();
    listen.privateKeyFile = (folder / "key.pem").string();
    ASSERT_FALSE(server.Start(listen));

    httplib::SSLClient trusting("127.0.0.1", server.port());
    // A self-signed certificate is its own issuer, so naming it as the trusted authority is enough
    // for verification.
    trusting.set_ca_cert_path((folder / "cert.pem").c_str());
    trusting.enable_server_certificate_verification(true);
    auto issued = trusting.Get("/uniqueId.php", KeyHeaders());
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->status, 200);
    EXPECT_EQ(issued->body.size(), 19u);

    httplib::SSLClient doubting("127.0.0.1", server.port());
    // Without that authority the certificate cannot be verified, and the connection ends before a
    // request is sent.
    doubting.enable_server_certificate_verification(true);
    EXPECT_FALSE(doubting.Get("/uniqueId.php", KeyHeaders()));
    httplib::Client plain("127.0.0.1", server.port());
    auto refused = plain.Get("/uniqueId.php", KeyHeaders());
    EXPECT_TRUE(!refused || refused->status != 200);
    server.Stop();
    std::filesystem::remove_all(folder);
}

// The real program, killed without warning right after it confirmed an upload, keeps the upload.
TEST_P(BackupServerOnStore, ProgramKilledAfterAConfirmedUploadKeepsIt) {
    const std::filesystem::path folder = TempFolder();
    std::ofstream(folder / "key") << TEST_API_KEY << "\n";
    std::ofstream(folder / "postgres") << location() << "\n";
    const bool postgres = GetParam() == backup::testing::StoreKind::Postgres;
    // The port is chosen up front, because the program runs as a separate process and both of its
    // runs must be reachable at the same address.
    const int port = backup::testing::FreeLoopbackPort();
    auto start = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string data = (folder / "data").string();
            const std::string key = (folder / "key").string();
            const std::string listen = "127.0.0.1:" + std::to_string(port);
            const std::string log = (folder / "log").string();
            freopen(log.c_str(), "a", stdout);
            const std::string store = postgres ? (folder / "postgres").string() : data;
            execl(NERILO_BACKUP_SERVER, NERILO_BACKUP_SERVER, postgres ? "--postgres" : "--data",
                  store.c_str(), "--listen", listen.c_str(), "--api-key-file", key.c_str(), "--hash-ops", "1",
                  "--hash-memory", "8", static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit ends the child at once, without running the test
            // program's exit handlers or flushing buffers copied from the parent.
            _exit(127);
        }
        return pid;
    };
    auto waitUntilUp = [&] {
        httplib::Client probe("127.0.0.1", port);
        for (int attempt = 0; attempt < 100; ++attempt) {
            // The request carries no key, so it is refused and issues no code, but any answer
            // proves that the program is listening. 100 attempts 50 ms apart give it about 5
            // seconds.
            if (probe.Get("/uniqueId.php")) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    pid_t pid = start();
    ASSERT_TRUE(waitUntilUp());
    Client client(port);
    const Code code = client.Issue();
    ASSERT_EQ(ErrorCode(client.Put(code, "confirmed before the kill")), 0);
    // SIGKILL cannot be caught, so the program gets no chance to save anything now; what it
    // confirmed must already be stored. waitpid then makes sure the process is gone before the
    // next one takes over its port and data.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    pid = start();
    ASSERT_TRUE(waitUntilUp());
    Client again(port);
    auto got = again.Get(code);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "confirmed before the kill");
    // SIGTERM, unlike the kill above, must lead to an orderly end with status 0; WIFEXITED is
    // false for a process that died from the signal itself.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(folder);
}

TEST(RateLimiter, RefillsAtItsRateUpToTheBurst) {
    // 60 per minute is one token a second; a bucket holds at most 2 tokens, and at most 2 keys
    // have a bucket at a time.
    backup::RateLimiter limiter({.perMinute = 60.0, .burst = 2.0, .maxKeys = 2});
    const auto t0 = backup::RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0));
    // After 0.9 seconds the bucket holds 0.9 tokens, too few for one request. The refusal costs
    // nothing, so at 1.1 seconds there are 1.1 and the request passes.
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(900)));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(1100)));
    EXPECT_TRUE(limiter.Allow("b", t0));
    EXPECT_TRUE(limiter.Allow("b", t0));
    // The table is full of buckets still in use: a third key waits until one of them is full again.
    EXPECT_FALSE(limiter.Allow("c", t0 + std::chrono::seconds(1)));
    // One second after t0 the bucket of b had only 1 of its 2 tokens back, and that of a was not
    // full either. By ten seconds both are full again, and a full bucket can give up its place
    // without loss, since a new one starts full as well.
    EXPECT_TRUE(limiter.Allow("c", t0 + std::chrono::seconds(10)));
}

} // namespace
