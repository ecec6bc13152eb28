// The app's remote settings, house ads and analytics batches, served by the real server on loopback.
#include "AnalyticsEndpoint.h"
#include "HouseAds.h"
#include "RemoteSettings.h"
#include "platform/sdk/ServicesProtocol.h"
#include "server/LoopbackServer.h"
#include "server/StoreTest.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

namespace {

using backup::testing::FastSettings;
using backup::testing::LoopbackServer;
using backup::testing::TEST_API_KEY;
namespace protocol = platform::server_file;
namespace services = platform::services;

// Sent with requests that should pass the key check; the tests leave it out where they expect a
// 401.
const httplib::Headers KEY = {{"X-Api-Key", TEST_API_KEY}};

// A uniquely named folder that is deleted with its contents at the end of the scope. Declare it
// before whatever reads from it, so that it is destroyed last.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-services-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        _path = pattern;
    }
    // remove_all deletes a symbolic link itself and does not follow it to its target.
    ~TempFolder() { std::filesystem::remove_all(_path); }
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    // The temporary stream closes at the end of its statement, so the bytes are on file before the
    // path is returned. An existing file is overwritten. The name may include a subfolder, which
    // must already exist.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(_path / name, std::ios::binary) << bytes;
        return _path / name;
    }

private:
    std::filesystem::path _path;
};

// Parsing without exceptions turns a malformed body into a discarded value, which is no object and
// so gives -1, as does an object without "error". The result must hold a response: check that the
// request succeeded before calling.
int ErrorCode(const httplib::Result& result) {
    const auto json = nlohmann::json::parse(result->body, nullptr, false);
    return json.is_object() && json.contains("error") ? json["error"].get<int>() : -1;
}

// The program with `arguments`; its exit status and what it wrote to stderr.
std::pair<int, std::string> RunServer(const std::vector<std::string>& arguments, const TempFolder& folder) {
    // The first entry is the program's own path, as argv expects; the rest borrow the strings in
    // `arguments`, which outlive the spawn.
    std::vector<char*> argv{const_cast<char*>(NERILO_BACKUP_SERVER)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const std::string errors = (folder.path() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stderr is redirected. A file, unlike a pipe, cannot fill up and block the child while
    // this process waits, and truncating it keeps an earlier run's messages out of the result.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, NERILO_BACKUP_SERVER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // There is no time limit, so use this only with arguments that make the program exit by
    // itself; a server that starts normally would keep the test waiting.
    waitpid(pid, &status, 0);
    std::ifstream in(errors);
    // A child ended by a signal has no exit status and is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

// The settings are loaded before the server and destroyed after it, as the mounted handler refers
// to them. The typed comparisons check that a number, a boolean and a string keep their JSON types
// on the way through.
TEST(RemoteSettings, ServesTheObjectOfItsFileBehindTheApiKey) {
    TempFolder folder;
    std::string error;
    auto settings =
        backup::RemoteSettings::Load(folder.Write("r.json", R"({"RewardMax": 3, "consentRequired": false,
                                                               "adServer": "https://ads.example/"})"),
                                     error);
    ASSERT_TRUE(settings) << error;
    LoopbackServer server(
        FastSettings(), ":memory:", [&](backup::BackupService& service, backup::BackupStore&) {
            service.Mount("/remoteSettings.json", [&](const auto& q, auto& a) { settings->Handle(q, a); });
        });
    httplib::Client client("127.0.0.1", server.port());
    auto got = client.Get("/remoteSettings.json", KEY);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");
    const auto json = nlohmann::json::parse(got->body);
    EXPECT_EQ(json["RewardMax"], 3);
    EXPECT_EQ(json["consentRequired"], false);
    EXPECT_EQ(json["adServer"], "https://ads.example/");

    auto keyless = client.Get("/remoteSettings.json");
    ASSERT_TRUE(keyless);
    EXPECT_EQ(keyless->status, 401);
    EXPECT_EQ(ErrorCode(keyless), protocol::WRONG_API_KEY);
    // The key is right here, so the 405 is about the method alone.
    auto posted = client.Post("/remoteSettings.json", KEY, "{}", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

// Pairs broken files with a fragment the error must contain; for a bad value that is the name of
// its key. The "too large" file is valid JSON with one plain string, so its size is the only
// reason to refuse it: the text around the value adds nine bytes to a string that already fills
// the limit.
TEST(RemoteSettings, RefusesAFileThatIsNotOneSmallObjectOfPlainValues) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a list", "[1, 2]", "not one JSON object"},
        {"not JSON", "RewardMax = 3", "not one JSON object"},
        {"empty", "", "not one JSON object"},
        {"a nested object", R"({"RewardMax": {"value": 3}})", "\"RewardMax\""},
        {"a null", R"({"RewardMax": null})", "\"RewardMax\""},
        {"too large", "{\"a\": \"" + std::string(services::MAX_REMOTE_SETTINGS_BYTES, 'x') + "\"}", "larger"},
    };
    for (const auto& c : cases) {
        // A fresh string per case, so a message left by the previous one cannot satisfy the check.
        // The file is rewritten under the same name.
        std::string error;
        EXPECT_FALSE(backup::RemoteSettings::Load(folder.Write("bad.json", c.bytes), error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(backup::RemoteSettings::Load(folder.path() / "missing.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Runs the real program, since the exit status and the message on stderr belong to it and not to
// the loaders. The other arguments are complete, so the one bad option of the case is what must
// stop it. If it were accepted, RunServer would not return.
TEST(RemoteSettings, TheProgramStopsAtStartOnABadFileOrAdsFolder) {
    TempFolder folder;
    folder.Write("key", std::string(TEST_API_KEY) + "\n");
    const std::string data = (folder.path() / "data").string();
    const std::string key = (folder.path() / "key").string();
    const std::string bad = folder.Write("bad.json", "[1]").string();
    const std::string missing = (folder.path() / "nothing-here").string();
    const struct {
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        {{"--remote-settings", bad}, "not one JSON object"},
        {{"--ads-dir", missing}, "is not a folder"},
    };
    for (const auto& c : cases) {
        // Port 0 lets the system choose, so a port already in use cannot be the cause of the
        // failure.
        std::vector<std::string> arguments{"--data", data, "--api-key-file", key, "--listen", "127.0.0.1:0"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto [status, errors] = RunServer(arguments, folder);
        EXPECT_EQ(status, 2) << c.says;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
}

// The length limit counts the part before the extension: a stem of exactly the maximum passes with
// ".png" after it, and one more letter fails. The name with a zero byte is built with its explicit
// length of 9 (four letters, the zero, four for ".png"), because a plain literal would end at the
// zero and test just "card".
TEST(HouseAds, NamesAreOfTheStrictFormOnly) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"rewarded.json", true},
        {"card_1-b.png", true},
        {std::string(services::MAX_AD_FILE_NAME_LENGTH, 'a') + ".png", true},
        {std::string(services::MAX_AD_FILE_NAME_LENGTH + 1, 'a') + ".png", false},
        {".png", false},
        {"Card.png", false},
        {"card.gif", false},
        {"card.PNG", false},
        {"../card.png", false},
        {"sub/card.png", false},
        {"card.png.exe", false},
        {"card .png", false},
        {std::string("card\0.png", 9), false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backup::HouseAds::IsFileName(c.name), c.valid) << c.name;
    }
}

// The served folder sits inside a temporary one that also holds secret.json, so a path that climbs
// one level would reach a real file. A 404 therefore shows that the request was refused, not that
// there was nothing to find.
TEST(HouseAds, ServesTheFolderAndNothingOutsideIt) {
    TempFolder outside;
    const std::filesystem::path folder = outside.path() / "ads";
    std::filesystem::create_directory(folder);
    outside.Write("secret.json", "{\"secret\": 1}");
    outside.Write("ads/rewarded.json", R"({"id": "calm"})");
    // The PNG signature and 100 zero bytes, 108 in all: a body cut at the first zero or treated as
    // text would not compare equal.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0');
    outside.Write("ads/card.png", picture);
    // One byte over the limit for its kind, as is the manifest below. Both names are well formed
    // and both files exist, and the expected answer is 500 rather than 404.
    outside.Write("ads/big.png", std::string(services::MAX_AD_PICTURE_BYTES + 1, 'x'));
    outside.Write("ads/big.json", std::string(services::MAX_AD_MANIFEST_BYTES + 1, ' '));
    // The link and the folder below have names of the accepted form, so the name check alone would
    // let them through; what they are on disk must decide.
    std::filesystem::create_symlink(outside.path() / "secret.json", folder / "link.json");
    std::filesystem::create_directory(folder / "sub.png");
    std::string error;
    auto ads = backup::HouseAds::Open(folder, error);
    ASSERT_TRUE(ads) << error;
    // `ads` is captured by reference and declared before the server, so it is still there while
    // the server stops.
    LoopbackServer server(FastSettings(),
                          ":memory:", [&](backup::BackupService& service, backup::BackupStore&) {
                              service.Mount("/ads/", [&](const auto& q, auto& a) { ads->Handle(q, a); });
                          });
    httplib::Client client("127.0.0.1", server.port());

    // The climbing paths come plain and percent-encoded, since decoding may happen before or after
    // the path is split. The body is given for the 200 cases alone; for the others the loop checks
    // that nothing of the secret file shows.
    const struct {
        const char* path;
        int status;
        const char* type;
        std::string body;
    } cases[] = {
        {"/ads/rewarded.json", 200, "application/json", R"({"id": "calm"})"},
        {"/ads/card.png", 200, "image/png", picture},
        {"/ads/missing.png", 404, "application/json", ""},
        {"/ads/../secret.json", 404, "application/json", ""},
        {"/ads/..%2Fsecret.json", 404, "application/json", ""},
        {"/ads/%2e%2e/secret.json", 404, "application/json", ""},
        {"/ads/link.json", 404, "application/json", ""},
        {"/ads/sub.png", 404, "application/json", ""},
        {"/ads/Card.png", 404, "application/json", ""},
        {"/ads/card.png%00.json", 404, "application/json", ""},
        {"/ads/", 404, "application/json", ""},
        {"/ads", 404, "application/json", ""},
        {"/ads/big.png", 500, "application/json", ""},
        {"/ads/big.json", 500, "application/json", ""},
    };
    for (const auto& c : cases) {
        auto got = client.Get(c.path, KEY);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->status, c.status) << c.path;
        EXPECT_EQ(got->get_header_value("Content-Type"), c.type) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(got->body, c.body) << c.path;
        } else {
            EXPECT_EQ(got->body.find("secret"), std::string::npos) << c.path;
        }
    }
    auto keyless = client.Get("/ads/rewarded.json");
    ASSERT_TRUE(keyless);
    EXPECT_EQ(keyless->status, 401);
    auto put = client.Put("/ads/card.png", KEY, "x", "image/png");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 405);
}

// A well-formed event with one number and one string parameter. Changing the defaults also means
// changing the row count that looks for exactly these values in the big table test.
nlohmann::json Event(const std::string& name = "tankOpened",
                     const std::string& time = "2027-01-04T17:00:00Z") {
    return {{"time", time}, {"name", name}, {"params", {{"fish", 3}, {"screen", "main"}}}};
}

// Both parts are taken as any JSON, so that a case can pass the wrong type, such as 12 for the id
// or a single object for the list.
std::string Batch(const nlohmann::json& events, const nlohmann::json& installId = "k3v9q2x8w1") {
    return nlohmann::json{{"installId", installId}, {"events", events}}.dump();
}

// A batch of these events (a braced list of one json would be read as that json itself, not a list).
std::string BatchOf(const std::vector<nlohmann::json>& events,
                    const nlohmann::json& installId = "k3v9q2x8w1") {
    return Batch(nlohmann::json(events), installId);
}

// Starts from a good event and replaces one key, so a refusal can be put down to that value.
std::string WithEvent(const std::string& key, const nlohmann::json& value) {
    nlohmann::json event = Event();
    event[key] = value;
    return BatchOf({event});
}

// The server with the analytics endpoint on the test's store.
class AnalyticsOnStore : public backup::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the code
        // below would go on with a store that was not set up.
        if (IsSkipped()) {
            return;
        }
        server = std::make_unique<LoopbackServer>(
            FastSettings(), location(), [this](backup::BackupService& service, backup::BackupStore& store) {
                // The endpoint needs the store that LoopbackServer opens in its constructor, and
                // the mount callback is the moment when that store exists and the server has not
                // yet started.
                endpoint = std::make_unique<backup::AnalyticsEndpoint>(store);
                service.Mount("/analytics", [this](const auto& q, auto& a) { endpoint->Handle(q, a); });
            });
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // Members are destroyed in reverse, so the server stops before the endpoint its handler calls
    // goes away. Keep this order.
    std::unique_ptr<backup::AnalyticsEndpoint> endpoint;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<httplib::Client> client;
};
NERILO_ON_BOTH_STORES(AnalyticsOnStore);

// Sends good and bad batches to one store and checks the answer and the total row counts after
// each. A refused batch must therefore add nothing, even where its first event is good, as in "an
// event not an object". In the last case an event name is too long as well, and the 413 shows that
// size is judged before content.
TEST_P(AnalyticsOnStore, StoresWellFormedBatchesWholeAndRefusesTheRestWithTheReason) {
    nlohmann::json full = nlohmann::json::array();
    // Exactly the allowed number of events, named e0, e1 and so on so that they stay out of the
    // count for "tankOpened" below. `over` is the same list plus one.
    for (std::size_t i = 0; i < services::MAX_BATCH_EVENTS; ++i) {
        full.push_back(Event("e" + std::to_string(i)));
    }
    nlohmann::json over = full;
    over.push_back(Event());
    // Just the time and the name: `params` may be left out.
    nlohmann::json bare = {{"time", "2027-01-04T17:00:00.125Z"}, {"name", "A_b9"}};
    nlohmann::json newer = Event();
    // A key the server does not know must be accepted, so that newer apps can still send to an
    // older server.
    newer["sequence"] = 7;

    const struct {
        const char* what;
        std::string body;
        int status;
        std::size_t events;
    } cases[] = {
        {"one event", BatchOf({Event()}), 204, 1},
        {"the most events", Batch(full), 204, services::MAX_BATCH_EVENTS},
        {"no params, fractions of a second", BatchOf({bare}), 204, 1},
        {"keys of a newer app", BatchOf({newer}), 204, 1},
        {"not JSON", "installId=1", 400, 0},
        {"a list", "[]", 400, 0},
        {"no installId", nlohmann::json{{"events", {Event()}}}.dump(), 400, 0},
        {"empty installId", BatchOf({Event()}, ""), 400, 0},
        {"installId too long", BatchOf({Event()}, std::string(services::MAX_INSTALL_ID_LENGTH + 1, 'a')), 400,
         0},
        {"installId with a space", BatchOf({Event()}, "a b"), 400, 0},
        {"installId a number", BatchOf({Event()}, 12), 400, 0},
        {"no events", Batch(nlohmann::json::array()), 400, 0},
        {"events not a list", Batch(Event()), 400, 0},
        {"too many events", Batch(over), 400, 0},
        {"an event not an object", BatchOf({Event(), 3}), 400, 0},
        {"name too long", BatchOf({Event(std::string(services::MAX_EVENT_NAME_LENGTH + 1, 'a'))}), 400, 0},
        {"name with a dash", BatchOf({Event("tank-opened")}), 400, 0},
        {"empty name", BatchOf({Event("")}), 400, 0},
        {"local time", BatchOf({Event("a", "2027-01-04T17:00:00+01:00")}), 400, 0},
        {"no seconds", BatchOf({Event("a", "2027-01-04T17:00Z")}), 400, 0},
        {"month 13", BatchOf({Event("a", "2027-13-04T17:00:00Z")}), 400, 0},
        {"not a time", BatchOf({Event("a", "yesterday")}), 400, 0},
        {"time a number", WithEvent("time", 1767546000), 400, 0},
        {"params a list", WithEvent("params", {1, 2}), 400, 0},
        {"param a boolean", WithEvent("params", {{"ok", true}}), 400, 0},
        {"param an object", WithEvent("params", {{"ok", {{"a", 1}}}}), 400, 0},
        {"param named badly", WithEvent("params", {{"a b", 1}}), 400, 0},
        {"larger than the cap",
         BatchOf({Event(), Event(std::string(services::MAX_ANALYTICS_BATCH_BYTES, 'a'))}), 413, 0},
    };
    // Running totals of what the store should hold. The four accepted cases bring them to 4
    // batches and the maximum plus 3 events, and they stay there through the refused ones.
    long long batches = 0;
    long long events = 0;
    for (const auto& c : cases) {
        auto got = client->Post("/analytics", KEY, c.body, "application/json");
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->status, c.status) << c.what << ": " << got->body;
        if (c.status == 204) {
            EXPECT_TRUE(got->body.empty()) << c.what;
            ++batches;
        } else {
            EXPECT_EQ(ErrorCode(got), c.status == 413 ? protocol::TOO_LARGE : protocol::BAD_REQUEST)
                << c.what;
        }
        events += static_cast<long long>(c.events);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM analytics_batches"), batches) << c.what;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM analytics_events"), events) << c.what;
    }
    // Two rows, from "one event" and "keys of a newer app"; the other accepted events have
    // different names. The parameters are compared as compact JSON text with sorted keys, and the
    // unknown "sequence" is not among them.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM analytics_events WHERE name = 'tankOpened' AND"
                    " time = '2027-01-04T17:00:00Z' AND params = '{\"fish\":3,\"screen\":\"main\"}'"),
              2);
    // The accepted batches all use the default id, so a second one could only come from a refused
    // batch.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT install_id) FROM analytics_batches"), 1);

    auto get = client->Get("/analytics", KEY);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    auto keyless = client->Post("/analytics", BatchOf({Event()}), "application/json");
    ASSERT_TRUE(keyless);
    EXPECT_EQ(keyless->status, 401);
}

// The request itself is valid, so the 503 comes from the store. Finding no batch row afterwards
// shows that the batch and its events are kept or dropped together.
TEST_P(AnalyticsOnStore, AStoreThatFailsMidBatchKeepsNoneOfItAndAnswers503) {
    // The batch row goes in, its events cannot.
    ASSERT_TRUE(Execute("DROP TABLE analytics_events"));
    auto got = client->Post("/analytics", KEY, BatchOf({Event()}), "application/json");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 503);
    EXPECT_EQ(ErrorCode(got), protocol::SERVER_FAILED);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM analytics_batches"), 0);
}

// Mixes a mounted path with one that is not mounted here and expects them to draw on the same
// allowance for the address.
TEST(ServicesEndpoints, ShareTheAddressRateLimitOfBackup) {
    TempFolder folder;
    std::string error;
    auto settings = backup::RemoteSettings::Load(folder.Write("r.json", R"({"RewardMax": 3})"), error);
    ASSERT_TRUE(settings);
    backup::ServiceSettings limited = FastSettings();
    // At 0.001 a minute one request is regained in 1000 minutes, so nothing refills during the
    // test and the burst of 5 is all there is.
    limited.perAddress = {.perMinute = 0.001, .burst = 5.0};
    LoopbackServer server(limited, ":memory:", [&](backup::BackupService& service, backup::BackupStore&) {
        service.Mount("/remoteSettings.json", [&](const auto& q, auto& a) { settings->Handle(q, a); });
    });
    // One connection and four requests take the burst of five.
    httplib::Client client("127.0.0.1", server.port());
    // A connection counts against the limit too. Without keep-alive every request would open its
    // own and cost two, and the third one in the loop would already be refused.
    client.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.Get("/remoteSettings.json", KEY)->status, 200);
    }
    // This takes the fifth and last place: one connection, three requests and this one. The next
    // request has a valid key and path, so the limit is what refuses it.
    EXPECT_EQ(client.Get("/uniqueId.php", KEY)->status, 200);
    auto refused = client.Get("/remoteSettings.json", KEY);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(ErrorCode(refused), protocol::TOO_MANY_REQUESTS);
}

} // namespace
