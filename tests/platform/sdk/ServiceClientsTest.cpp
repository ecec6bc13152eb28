// The desktop's service clients against the real server on loopback, and against answers a broken or
// hostile server might give.
#include "engine/render/Image.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/HttpRemoteSettings.h"
#include "platform/sdk/JsonLinesAnalytics.h"
#include "platform/sdk/MainThreadCalls.h"
#include "platform/sdk/ServicesProtocol.h"
#include "platform/sdk/ServicesServer.h"
#include "platform/settings/BuildSettings.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using services_testing::Folder;
using services_testing::PngBytes;
using services_testing::ServicesServer;

// Runs the main thread's share until `done` or two seconds have passed; counts the "frames" meanwhile.
int PumpUntil(const std::function<bool()>& done) {
    int frames = 0;
    // The limit is 15 seconds on the steady clock. Running out of time is not reported, so callers
    // must check afterwards that their answer came. If `done` holds at once, the result is 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < end) {
        platform::RunMainThreadCalls();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

platform::RemoteSettingsResponse FetchOnce(platform::HttpRemoteSettings& client) {
    std::optional<platform::RemoteSettingsResponse> answer;
    // The callback only fills `answer`; it is the pumping below that gives main-thread calls their
    // turn. Without an answer in time the caller gets a default-constructed response.
    client.Fetch({}, {}, [&](const platform::RemoteSettingsResponse& response) { answer = response; });
    PumpUntil([&] { return answer.has_value(); });
    return answer.value_or(platform::RemoteSettingsResponse{});
}

// One data folder serves both clients, so what the first one stores is what the second one can
// fall back on. The steps must keep this order: fetch, lose the server, lose the cache file.
TEST(RemoteSettingsClient, AnswersRemoteThenCachedThenDefault) {
    Folder data;
    {
        ServicesServer server;
        platform::HttpRemoteSettings client(server.url(), data.path());
        const auto remote = FetchOnce(client);
        EXPECT_EQ(remote.origin, platform::ConfigOrigin::Remote);
        // The server says 3 and the fallback is 10, so the number alone tells a received value
        // from a missing one.
        EXPECT_EQ(remote.GetInt("RewardMax", 10), 3);
        EXPECT_EQ(remote.GetBool("consentRequired"), true);
    }
    // The server is gone: the last answer, kept in the data folder, comes back as cached.
    platform::HttpRemoteSettings offline("http://127.0.0.1:1/", data.path());
    const auto cached = FetchOnce(offline);
    EXPECT_EQ(cached.origin, platform::ConfigOrigin::Cached);
    EXPECT_EQ(cached.GetInt("RewardMax", 10), 3);
    EXPECT_FALSE(cached.error.empty());

    // The same client answered from the cache a moment ago. Falling to Default now shows that it
    // reads the file at each fetch and does not hold on to the old values.
    fs::remove(data.path() / platform::HttpRemoteSettings::CACHE_FILE);
    const auto fallback = FetchOnce(offline);
    EXPECT_EQ(fallback.origin, platform::ConfigOrigin::Default);
    EXPECT_EQ(fallback.GetInt("RewardMax", 10), 10);
}

// The fallback 10 must come back for a fraction, a string, a boolean, a missing key and 1e12,
// which is beyond a 32-bit int. Zero is a proper value and must not be taken for a missing one.
TEST(RemoteSettingsClient, GetIntTakesOnlyWholeNumbersInRange) {
    struct Case {
        const char* json;
        int expected;
    } cases[] = {
        {R"({"RewardMax": 3})", 3},    {R"({"RewardMax": 0})", 0},     {R"({"RewardMax": 2.5})", 10},
        {R"({"RewardMax": "3"})", 10}, {R"({"RewardMax": 1e12})", 10}, {R"({"RewardMax": true})", 10},
        {R"({"Other": 3})", 10},
    };
    for (const Case& c : cases) {
        auto values = platform::HttpRemoteSettings::Parse(c.json);
        // Parse accepts an object whatever the types of its values; it is GetInt that turns the
        // unsuitable ones down.
        ASSERT_TRUE(values) << c.json;
        platform::RemoteSettingsResponse response{platform::ConfigOrigin::Remote, *values, {}};
        EXPECT_EQ(response.GetInt("RewardMax", 10), c.expected) << c.json;
    }
    // "3" and "[1,2]" are valid JSON, but the top level has to be an object.
    for (const char* bad : {"", "[1,2]", "not json", "3", R"({"a":)"}) {
        EXPECT_FALSE(platform::HttpRemoteSettings::Parse(bad)) << bad;
    }
}

TEST(HouseAdsClient, LoadsTheManifestAndItsPicturesAndCachesThem) {
    ServicesServer server;
    Folder cache;
    std::atomic<bool> stopping{false};
    auto loaded = platform::house_ads::Fetch(server.url(), cache.path(), stopping);
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the reason. Run on a loaded creative it would throw.
    ASSERT_TRUE(std::holds_alternative<platform::AdCreative>(loaded)) << std::get<std::string>(loaded);
    const auto& creative = std::get<platform::AdCreative>(loaded);
    EXPECT_EQ(creative.id, "spring");
    EXPECT_EQ(creative.seconds, 6.0);
    // An ASSERT, because the lines below index the first card.
    ASSERT_EQ(creative.cards.size(), 1u);
    EXPECT_EQ(creative.cards[0].picture->width, 40);
    EXPECT_EQ(creative.cards[0].title.at("ja"), "ゾルヴィク");
    EXPECT_TRUE(fs::exists(cache.path() / "zorvik.png"));

    // A picture gone from the server is a load failure unless it is cached already.
    fs::remove(server.files().path() / "ads/zorvik.png");
    // The manifest is still served, and the picture comes from the folder the first fetch filled.
    EXPECT_TRUE(std::holds_alternative<platform::AdCreative>(
        platform::house_ads::Fetch(server.url(), cache.path(), stopping)));
    // With nothing cached the same request must fail, and the reason must name the picture.
    Folder emptyCache;
    auto missing = platform::house_ads::Fetch(server.url(), emptyCache.path(), stopping);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_NE(std::get<std::string>(missing).find("zorvik.png"), std::string::npos);
}

// Each manifest is matched to a piece of its failure reason. Some have a second fault: "too short"
// and "plain link" also have no cards, yet the reason must mention the seconds or the link. The
// "huge" one is spaces, one byte over the limit, and must be refused for its size although it is
// no JSON object either.
TEST(HouseAdsClient, ABadManifestIsALoadFailureWithItsReason) {
    struct Case {
        const char* what;
        std::string manifest;
        const char* reason;
    } cases[] = {
        {"garbage", "<html>", "not a JSON object"},
        {"no id", R"({"seconds": 10, "link": "https://a.example", "cards": []})", "no id"},
        {"too short", R"({"id": "a", "seconds": 2, "link": "https://a.example", "cards": []})", "5 to 60"},
        {"plain link", R"({"id": "a", "seconds": 10, "link": "http://a.example", "cards": []})", "https"},
        {"no cards", R"({"id": "a", "seconds": 10, "link": "https://a.example", "cards": []})",
         "one to eight"},
        {"path in picture",
         R"({"id": "a", "seconds": 10, "link": "https://a.example",
             "cards": [{"picture": "../x.png", "title": {"en": "t"}, "text": {"en": "t"}}]})",
         "no valid picture"},
        {"no English",
         R"({"id": "a", "seconds": 10, "link": "https://a.example",
             "cards": [{"picture": "x.png", "title": {"ja": "t"}, "text": {"en": "t"}}]})",
         "English"},
        {"huge", std::string(platform::services::MAX_AD_MANIFEST_BYTES + 1, ' '), "too large"},
    };
    for (const Case& c : cases) {
        auto parsed = platform::house_ads::ParseManifest(c.manifest);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.what;
        EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos)
            << c.what << ": " << std::get<std::string>(parsed);
    }
    // A correct PNG signature is not enough; what follows has to decode as well.
    EXPECT_FALSE(platform::house_ads::DecodePng("\x89PNG\r\n\x1a\n garbage"));
    EXPECT_TRUE(platform::house_ads::DecodePng(PngBytes(4, 4)));
}

// A server that misbehaves in one chosen way, on loopback.
class BadServer {
public:
    // Garbage sends a complete body that is not JSON, Huge announces an oversized one, Slow sends
    // good JSON late, and CutShort closes before the promised length is reached.
    enum class Way { Garbage, Huge, Slow, CutShort };

    // The port is left at 0 in the address, so the system picks a free one and getsockname reads
    // it back for url(). Listening starts before the thread does, so a client may connect as soon
    // as the constructor returns, even if Serve has not reached accept yet.
    explicit BadServer(Way way) : _way(way) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        listen(_listener, 4);
        _thread = std::thread([this] { Serve(); });
    }
    // The stop flag is set first so that the loop ends after the current client. Shutting the
    // listener down wakes an accept that is still waiting; without that the join could wait
    // forever.
    ~BadServer() {
        _stop = true;
        shutdown(_listener, SHUT_RDWR);
        close(_listener);
        // The thread uses the members, so it must end before they are destroyed; destroying a
        // joinable std::thread would also end the program.
        _thread.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    void Serve() {
        // Clients are served one after another, each with a single read, a single answer and a
        // close. Looping lets one BadServer answer both the settings fetch and the ad fetch of a
        // test case.
        while (!_stop) {
            const int client = accept(_listener, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char request[4096];
            (void)!read(client, request, sizeof request);
            std::string answer;
            switch (_way) {
            case Way::Garbage:
                // The length is true: two control bytes and the seven letters of "garbage" make 9.
                // Only the content is at fault.
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n\x01\x02garbage";
                break;
            case Way::Huge:
                // Announces 2000000 bytes but sends 200000. The test expects the size as the
                // reason, not the missing rest.
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n" + std::string(200000, '{');
                break;
            case Way::Slow:
                // Longer than a frame by far, shorter than the client's time-out.
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                // {"RewardMax":4} is exactly 15 bytes, so this answer is complete and only late.
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{\"RewardMax\":4}";
                break;
            case Way::CutShort:
                // Promises 500 bytes and sends 13, so the close below comes in the middle of the
                // body.
                answer = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"RewardMax\":";
                break;
            }
            (void)!write(client, answer.data(), answer.size());
            close(client);
        }
    }

    Way _way;
    int _listener = -1;
    int _port = 0;
    // Atomic because the destructor sets it while the serving thread reads it.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Runs each kind of bad answer through the settings client and then the ad loader. Only the slow
// one counts as a Remote answer; the others must end in the defaults with an error.
TEST(ServiceClients, BadAnswersFailClearlyWhileTheFramesGoOn) {
    using Way = BadServer::Way;
    struct Case {
        Way way;
        platform::ConfigOrigin origin;
        const char* reason;
    } cases[] = {
        {Way::Garbage, platform::ConfigOrigin::Default, "not a JSON object"},
        {Way::Huge, platform::ConfigOrigin::Default, "too large"},
        {Way::Slow, platform::ConfigOrigin::Remote, ""},
        {Way::CutShort, platform::ConfigOrigin::Default, ""},
    };
    for (const Case& c : cases) {
        BadServer server(c.way);
        // A new folder for each case, so no answer cached by an earlier case can turn an expected
        // Default into Cached.
        Folder data;
        platform::HttpRemoteSettings client(server.url(), data.path());
        std::optional<platform::RemoteSettingsResponse> answer;
        client.Fetch({}, {}, [&](const platform::RemoteSettingsResponse& response) { answer = response; });
        const int frames = PumpUntil([&] { return answer.has_value(); });
        ASSERT_TRUE(answer) << static_cast<int>(c.way);
        EXPECT_EQ(answer->origin, c.origin) << static_cast<int>(c.way);
        EXPECT_NE(answer->error.find(c.reason), std::string::npos) << answer->error;
        if (c.origin == platform::ConfigOrigin::Default) {
            EXPECT_FALSE(answer->error.empty()) << static_cast<int>(c.way);
        }
        // With 2 ms of sleep in each pass, a 600 ms delay allows at most about 300 passes. Asking
        // for more than 20 leaves room for a busy machine, while a Fetch that blocked until the
        // answer came would leave hardly any.
        if (c.way == Way::Slow) {
            // The main thread went on while the answer was on its way.
            EXPECT_GT(frames, 20);
            EXPECT_EQ(answer->GetInt("RewardMax", 10), 4);
        }
        // The same answers as ads are load failures.
        std::atomic<bool> stopping{false};
        // This holds for the slow answer too: its JSON is a valid object but has no id, so it is
        // no manifest.
        EXPECT_TRUE(std::holds_alternative<std::string>(
            platform::house_ads::Fetch(server.url(), data.path(), stopping)));
    }
}

TEST(DesktopAdNetwork, DeadServerOrSettingFailsTheLoad) {
    struct Case {
        std::string url;
        platform::DesktopAdNetwork::Failure failure;
        bool loads;
    };
    ServicesServer server;
    Folder cache;
    // The cases share one server and one cache. The first load leaves its picture in the cache,
    // and the dead address must fail all the same, since the manifest itself cannot be had.
    const Case cases[] = {
        {server.url(), platform::DesktopAdNetwork::Failure::None, true},
        {server.url(), platform::DesktopAdNetwork::Failure::Load, false},
        {"http://127.0.0.1:1/", platform::DesktopAdNetwork::Failure::None, false},
        {"", platform::DesktopAdNetwork::Failure::None, false},
    };
    for (const Case& c : cases) {
        // Failure::Load must make the load fail even though the server is up. The fetch function
        // holds `c` and `cache` by reference; both are declared before the network and so outlive
        // it.
        platform::DesktopAdNetwork network(
            "HouseAdAdapter",
            [&](const std::atomic<bool>& stopping) {
                return platform::house_ads::Fetch(c.url, cache.path(), stopping);
            },
            c.failure);
        bool initialised = false;
        // Initialising must succeed in every case, dead server included; only the load may fail.
        // The flag is checked after the pumping, so the callback may come at once or through the
        // main thread.
        network.Initialize([&](std::optional<std::string> error) { initialised = !error; });
        std::optional<platform::RewardedAdNetwork::LoadResult> result;
        network.Load([&](platform::RewardedAdNetwork::LoadResult loaded) { result = loaded; });
        PumpUntil([&] { return result.has_value(); });
        EXPECT_TRUE(initialised);
        ASSERT_TRUE(result);
        EXPECT_EQ(!result->error, c.loads) << c.url << " " << result->error.value_or("");
        // CanShow must agree with the outcome of the load, so a failed one never leaves an ad to
        // show.
        EXPECT_EQ(network.CanShow(), c.loads);
    }
}

// Two runs over one data folder: the first is refused consent, the second gets it after its first
// event.
TEST(JsonLinesAnalytics, WritesEveryEventAndSendsOnlyWithConsent) {
    ServicesServer server;
    Folder data;
    {
        platform::JsonLinesAnalytics analytics(data.path(), server.url());
        analytics.LogEvent("ClickShop", {});
        analytics.LogEvent("ClickRewardAdShop", {{"watch_count", std::string("0")}});
        // Refusing stops the sending but not the writing: all three events, before and after this
        // call, must be in the file.
        analytics.SetUploadAllowed(false);
        analytics.LogEvent("ClickOption", {});
        analytics.Flush();
    }
    EXPECT_TRUE(server.StoredEvents().empty());
    std::ifstream lines(data.path() / platform::JsonLinesAnalytics::EVENTS_FILE);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["name"], "ClickRewardAdShop");
    EXPECT_EQ(events[1]["params"]["watch_count"], "0");

    // Read between the runs, to be compared after the second one has used the same folder.
    const std::string id = platform::JsonLinesAnalytics::InstallId(data.path());
    {
        platform::JsonLinesAnalytics analytics(data.path(), server.url());
        analytics.LogEvent("ClickShop", {});
        // ClickShop was logged before consent in this run and must still be sent. The three events
        // of the refused run must not be, although they are in the same folder, so the server ends
        // up with exactly two.
        analytics.SetUploadAllowed(true);
        analytics.LogEvent("ClickShopClose", {});
        analytics.Flush();
    }
    EXPECT_EQ(server.StoredEvents(), (std::vector<std::string>{"ClickShop", "ClickShopClose"}));
    // The id is kept, random and never the device's.
    EXPECT_EQ(platform::JsonLinesAnalytics::InstallId(data.path()), id);
    // A second folder on the same machine must get another id, which an id taken from the device
    // would not do.
    Folder other;
    EXPECT_NE(platform::JsonLinesAnalytics::InstallId(other.path()), id);
}

TEST(JsonLinesAnalytics, TheFileStaysUnderItsCapDroppingTheOldest) {
    Folder data;
    platform::JsonLinesAnalytics analytics(data.path(), "");
    // 3000 events with 400 bytes of padding each come to at least 1200000 bytes, meant to go past
    // the cap so that old lines have to be dropped.
    const std::string padding(400, 'x');
    for (int i = 0; i < 3000; ++i) {
        analytics.LogEvent("Event" + std::to_string(i), {{"message", padding}});
    }
    analytics.Flush();
    const fs::path file = data.path() / platform::JsonLinesAnalytics::EVENTS_FILE;
    EXPECT_LE(fs::file_size(file), platform::JsonLinesAnalytics::MAX_FILE_BYTES);
    std::ifstream lines(file);
    std::string first;
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        // Parses without exceptions, so a line cut in two is reported here. Dropping must remove
        // whole lines.
        ASSERT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded());
        (first.empty() ? first : last) = line;
    }
    // The newest event must survive and the very first must be gone; how many go in between is
    // left open.
    EXPECT_EQ(nlohmann::json::parse(last)["name"], "Event2999");
    EXPECT_NE(nlohmann::json::parse(first)["name"], "Event0");
}

} // namespace
