/*
 * Runs the save transfer client against a real loopback server and against a hand-made one that
 * answers wrongly. The fixture gives each test two stores in a fresh temporary folder, Issue asks
 * the server for a user and password, and the client turns these into an operation that Wait polls
 * to its end. The checks then compare the result's error code, and the save's raw bytes on disk,
 * with what was there before. The last test skips the network and puts hand-built files straight
 * to the check that tells a save file from another file.
 */
#include "platform/storage/ServerFile.h"

#include "engine/core/Log.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/ServerFileProtocol.h"
#include "server/LoopbackServer.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::SaveStore;
using platform::Secret;
using platform::ServerFile;
using platform::ServerFileResult;
using platform::ServerFileSettings;
namespace protocol = platform::server_file;

// Binary mode keeps the bytes as they are on disk. A missing file reads as an empty string, so two
// absent files would compare equal.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes over the operation and polls it for about 10 s at most (1000 rounds of 10 ms). The
// expectation is not fatal, so Finish is called even when the time has run out.
ServerFileResult Wait(std::unique_ptr<platform::ServerFileOperation> operation) {
    for (int i = 0; i < 1000 && !operation->done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(operation->done());
    return operation->Finish();
}

// Two devices, each with its own save file in its own folder, and a server-file client for a server.
class ServerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-serverfile-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs the string's own
        // writable buffer, and the pattern holds the finished path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        _phone = std::make_unique<SaveStore>(_folder / "phone" / SaveStore::FILE_NAME);
        _tablet = std::make_unique<SaveStore>(_folder / "tablet" / SaveStore::FILE_NAME);
        // The two saves differ on purpose, 4200 gold here and 7 on the tablet, so a later check
        // can tell whether a download replaced the tablet's file.
        ASSERT_TRUE(_phone->Save("UserGold", 4200));
        ASSERT_TRUE(_phone->Save("fish_num_list", std::vector<int>{4, 0, 2}));
        ASSERT_TRUE(_phone->Save("transferCode", std::string("the phone's code")));
        ASSERT_TRUE(_tablet->Save("UserGold", 7));
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        // The stores go before their folder is deleted, so no store is left holding a file in it.
        // The echo to stderr is a global switch and has to be turned back on for other tests.
        _phone.reset();
        _tablet.reset();
        std::filesystem::remove_all(_folder);
    }

    static ServerFileSettings SettingsFor(const std::string& scriptUrl) {
        ServerFileSettings settings;
        settings.scriptUrl = scriptUrl;
        settings.apiKey = Secret(backup::testing::TEST_API_KEY);
        // Both limits stay far below the 10 s that Wait allows, so a stalled request ends with the
        // client's own error and not with a failed Wait.
        settings.connectTimeoutSeconds = 2.0;
        settings.timeoutSeconds = 2.0;
        return settings;
    }

    std::filesystem::path _folder;
    std::unique_ptr<SaveStore> _phone;
    std::unique_ptr<SaveStore> _tablet;
};

struct Code {
    std::string user;
    Secret password;
};

Code Issue(int port) {
    httplib::Client client("127.0.0.1", port);
    auto result = client.Get("/uniqueId.php", {{"X-Api-Key", backup::testing::TEST_API_KEY}});
    EXPECT_TRUE(result && result->status == 200);
    // The body is user and password run together: "ABCDEF0123456789ABC" splits into the user
    // "ABCDEF" and the password "0123456789ABC".
    return {result->body.substr(0, 6), Secret(result->body.substr(6))};
}

TEST_F(ServerFileTest, ASaveFileTravelsFromOneDeviceToAnotherAndItsCopyIsThenGone) {
    backup::testing::LoopbackServer server;
    const ServerFile client(SettingsFor(server.baseUrl() + "serverFile.php"));
    const Code code = Issue(server.port());

    ServerFileResult result = Wait(client.Upload(*_phone, code.user, code.password));
    ASSERT_FALSE(result.failed) << result.error;
    result = Wait(client.Download(*_tablet, code.user, code.password));
    ASSERT_FALSE(result.failed) << result.error;

    // Comparing whole files also covers what is not loaded below, such as the transferCode entry.
    EXPECT_EQ(ReadBytes(_tablet->FilePath()), ReadBytes(_phone->FilePath()));
    EXPECT_EQ(_tablet->Load("UserGold", 0), 4200);
    EXPECT_EQ(_tablet->Load<std::vector<int>>("fish_num_list"), (std::vector<int>{4, 0, 2}));
    EXPECT_TRUE(_tablet->Save("UserGold", 4300)) << "the store opens the restored file again";
    // Nothing may stay behind beside the save under this suffix once the download has ended.
    EXPECT_FALSE(std::filesystem::exists(_tablet->FilePath().string() + ".download"));

    // The tablet deletes a copy that the phone uploaded: the code decides which copy is meant, not
    // the device that sent it.
    result = Wait(client.Delete(*_tablet, code.user, code.password));
    ASSERT_FALSE(result.failed) << result.error;
    // Read after the delete and after the save of 4300, so the comparison below sees nothing but
    // the effect of the failed download.
    const std::string before = ReadBytes(_tablet->FilePath());
    result = Wait(client.Download(*_tablet, code.user, code.password));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.errorCode, protocol::NOT_FOUND);
    EXPECT_EQ(ReadBytes(_tablet->FilePath()), before);
}

TEST_F(ServerFileTest, RefusalsOfTheRealServerComeBackWithTheirCodes) {
    backup::testing::LoopbackServer server;
    const Code code = Issue(server.port());
    const ServerFile client(SettingsFor(server.baseUrl() + "serverFile.php"));
    // Differs from the working settings in the key alone, and the user and password are valid, so
    // the refusal can only be about the key.
    ServerFileSettings wrongKey = SettingsFor(server.baseUrl() + "serverFile.php");
    wrongKey.apiKey = Secret("ffffffffffff");

    EXPECT_EQ(Wait(ServerFile(wrongKey).Upload(*_phone, code.user, code.password)).errorCode,
              protocol::WRONG_API_KEY);
    // An issued user with a wrong password gets the same code as a file that does not exist.
    EXPECT_EQ(Wait(client.Upload(*_phone, code.user, Secret("0000000000000"))).errorCode,
              protocol::NOT_FOUND);
    EXPECT_EQ(Wait(client.Download(*_tablet, code.user, code.password)).errorCode, protocol::NOT_FOUND)
        << "nothing was uploaded yet";
    // Nothing was ever saved through this store, so there is no file to send, and the error has to
    // name the local side instead of a server refusal.
    SaveStore nowhere(_folder / "none" / SaveStore::FILE_NAME);
    const ServerFileResult missing = Wait(client.Upload(nowhere, code.user, code.password));
    EXPECT_EQ(missing.errorCode, protocol::LOCAL_FILE);
    EXPECT_FALSE(missing.error.empty());
}

// A server that misbehaves in every way a download can: the local save must come through untouched.
TEST_F(ServerFileTest, ABadAnswerLeavesTheLocalSaveByteForByte) {
    // The handlers run on the server's threads, so those that need these bytes capture their own
    // copy.
    const std::string saveBytes = ReadBytes(_phone->FilePath());
    httplib::Server bad;
    bad.Get("/garbage", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(4096, '\x5a'), "application/octet-stream");
    });
    bad.Get("/html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html>Welcome</html>", "text/html");
    });
    // Announces the full length, sends half of it on the first call and gives up on the second,
    // where the offset is no longer 0. The client sees a body that ends too early.
    bad.Get("/cut", [saveBytes](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(saveBytes.size(), "application/octet-stream",
                                      [saveBytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset > 0) {
                                              return false;
                                          }
                                          sink.write(saveBytes.data(), saveBytes.size() / 2);
                                          return true;
                                      });
    });
    // As HTTP this answer is complete, since its length is that of the shortened body. The missing
    // 1000 bytes can be noticed only by checking the file itself.
    bad.Get("/truncated", [saveBytes](const httplib::Request&, httplib::Response& response) {
        response.set_content(saveBytes.substr(0, saveBytes.size() - 1000), "application/octet-stream");
    });
    // An intact save whose version number alone is raised to 2. The database is closed before its
    // bytes are read, so the change is in the file. The route works once per test, because
    // copy_file refuses a target that exists.
    bad.Get("/newer", [this](const httplib::Request&, httplib::Response& response) {
        const std::filesystem::path newer = _folder / "newer.db";
        std::filesystem::copy_file(_phone->FilePath(), newer);
        sqlite3* db = nullptr;
        sqlite3_open(newer.c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        response.set_content(ReadBytes(newer), "application/octet-stream");
    });
    // Ten bytes over the limit, which is enough to test the bound.
    bad.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(protocol::MAX_FILE_BYTES + 10, 'x'), "application/octet-stream");
    });
    bad.Get("/error500", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
    });
    // Status and body contradict each other: a 404 whose JSON says error 0. It must not pass for a
    // success.
    bad.Get("/json-lies", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content(R"({"error": 0, "message": "fine"})", "application/json");
    });
    // The code is usable but the text is blank. The loop below wants the code kept and an error
    // text that is not empty, so the client has to supply one.
    bad.Get("/json-blank", [](const httplib::Request&, httplib::Response& response) {
        response.status = 401;
        response.set_content(R"({"error": 4, "message": ""})", "application/json");
    });
    // Binding first makes the port known before the thread starts, and the loop below holds the
    // requests back until the server is running.
    const int port = bad.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { bad.listen_after_bind(); });
    while (!bad.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // A listener that takes the connection and never answers.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one, and getsockname reads it back
    // below.
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections for a listening socket even though accept is never called,
    // so the client connects and then waits for an answer until its time limit.
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const int silentPort = ntohs(address.sin_port);

    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string url;
        int errorCode;
    };
    // UNREACHABLE stands for more than a failed connection: a body that breaks off and one that is
    // too large are expected to give it too.
    const std::vector<Case> cases = {
        {base + "/garbage", protocol::NOT_A_SAVE_FILE},
        {base + "/html", protocol::BAD_ANSWER},
        {base + "/cut", protocol::UNREACHABLE},
        {base + "/truncated", protocol::NOT_A_SAVE_FILE},
        {base + "/newer", protocol::NOT_A_SAVE_FILE},
        {base + "/huge", protocol::UNREACHABLE},
        {base + "/error500", protocol::BAD_ANSWER},
        {base + "/json-lies", protocol::BAD_ANSWER},
        {base + "/json-blank", protocol::WRONG_API_KEY},
        {"http://127.0.0.1:" + std::to_string(silentPort) + "/silent", protocol::UNREACHABLE},
        {"http://127.0.0.1:1/refused", protocol::UNREACHABLE},
        {"http://backup.example/plain-http", protocol::UNREACHABLE},
    };
    const std::string tabletBytes = ReadBytes(_tablet->FilePath());
    for (const Case& c : cases) {
        ServerFileSettings settings = SettingsFor(c.url);
        // Shorter than the usual 2 s so that the silent listener does not hold up the test.
        settings.timeoutSeconds = 0.5;
        const ServerFile client(settings);
        // Any code will do, because none of the handlers looks at the request.
        const ServerFileResult result = Wait(client.Download(*_tablet, "ABCDEF", Secret("0123456789ABC")));
        EXPECT_TRUE(result.failed) << c.url;
        EXPECT_EQ(result.errorCode, c.errorCode) << c.url << ": " << result.error;
        EXPECT_FALSE(result.error.empty()) << c.url;
        EXPECT_EQ(ReadBytes(_tablet->FilePath()), tabletBytes) << c.url;
        EXPECT_FALSE(std::filesystem::exists(_tablet->FilePath().string() + ".download")) << c.url;
    }
    EXPECT_EQ(_tablet->Load("UserGold", 0), 7);
    close(silent);
    // listen_after_bind returns only once the server is stopped, so stop has to come before join.
    bad.stop();
    serving.join();
}

TEST_F(ServerFileTest, CheckSaveFileTakesOnlySaveFilesThisVersionReads) {
    const std::filesystem::path other = _folder / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // Right version number, wrong tables: the number alone must not be enough.
    sqlite3_exec(db, "CREATE TABLE notes (text TEXT); PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::filesystem::path wal = _folder / "wal.db";
    std::filesystem::copy_file(_phone->FilePath(), wal);
    ASSERT_EQ(sqlite3_open(wal.c_str(), &db), SQLITE_OK);
    // SQLite records WAL mode in the database file, so it is still there after the close and the
    // check can see it.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::filesystem::path text = _folder / "text.db";
    // Starts like an SQLite header, but a space stands where the real one has a zero byte. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // check.
    std::ofstream(text) << "SQLite format 3 but not really";

    // An empty optional means the file is accepted, so the four cases after this one are refusals.
    EXPECT_EQ(ServerFile::CheckSaveFile(_phone->FilePath()), std::nullopt);
    EXPECT_NE(ServerFile::CheckSaveFile(other), std::nullopt);
    EXPECT_NE(ServerFile::CheckSaveFile(wal), std::nullopt);
    EXPECT_NE(ServerFile::CheckSaveFile(text), std::nullopt);
    EXPECT_NE(ServerFile::CheckSaveFile(_folder / "absent.db"), std::nullopt);
}

} // namespace
