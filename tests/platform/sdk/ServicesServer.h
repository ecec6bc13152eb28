/*
 * Runs the real server parts in the test process, fed from a temporary folder, so that client
 * tests need no outside service. ServicesServer writes its settings, manifest and picture first,
 * loads them, and then mounts the handlers on a LoopbackServer. It also puts the test API key into
 * the current build settings, which are shared by the whole process, so only one instance should
 * live at a time. Tests can change the served files through files() and read back what arrived
 * with StoredEvents().
 */
#pragma once

// The project's server on loopback with everything the app's service clients talk to, for their tests.
#include "AnalyticsEndpoint.h"
#include "HouseAds.h"
#include "RemoteSettings.h"
#include "engine/render/Image.h"
#include "platform/settings/BuildSettings.h"
#include "server/LoopbackServer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace services_testing {

namespace fs = std::filesystem;
using backup::testing::FastSettings;
using backup::testing::LoopbackServer;

// A temporary folder of its own for each object, deleted with its contents when the object goes.
// Paths taken from it are of no use after that.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X in place, so the pattern must be a writable string;
        // afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "nerilo-clients-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        _path = pattern;
    }
    ~Folder() { fs::remove_all(_path); }
    [[nodiscard]] const fs::path& path() const { return _path; }
    // Creates the parent folders first, so a name such as "ads/zorvik.png" works. The temporary
    // stream closes at the end of its statement, so the bytes are written out before the path is
    // returned.
    fs::path Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories((_path / name).parent_path());
        std::ofstream(_path / name, std::ios::binary) << bytes;
        return _path / name;
    }

private:
    fs::path _path;
};

// Fills four bytes per pixel with 200, so 4 by 4 takes 64 bytes. The image goes through a file
// because WritePng takes a path.
inline std::string PngBytes(int width, int height) {
    engine::Image image{width, height,
                        std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 200)};
    Folder folder;
    std::string error;
    const fs::path file = folder.path() / "p.png";
    EXPECT_TRUE(engine::WritePng(image, file.string(), error)) << error;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The picture name must match the file ServicesServer writes under ads/, and 6 seconds lies within
// the 5 to 60 that the client accepts.
inline const char* MANIFEST = R"({"id": "spring", "seconds": 6, "link": "https://nerilo.example/zorvik",
    "cards": [{"picture": "zorvik.png", "title": {"en": "Zorvik", "ja": "ゾルヴィク"},
               "text": {"en": "A quiet sky"}}]})";

// The project's server on loopback with its remote settings, house ads and analytics store, all behind
// the test API key, which the app's settings carry.
class ServicesServer {
public:
    explicit ServicesServer(
        const std::string& remoteSettings = R"({"RewardMax": 3, "consentRequired": true})") {
        _files.Write("remote.json", remoteSettings);
        _files.Write("ads/rewarded.json", MANIFEST);
        _files.Write("ads/zorvik.png", PngBytes(40, 30));
        std::string error;
        _settings = backup::RemoteSettings::Load(_files.path() / "remote.json", error);
        _ads = backup::HouseAds::Open(_files.path() / "ads", error);
        // The analytics endpoint needs the store, which is only at hand inside this callback. The
        // handlers keep `this`, so the object must stay where it is; its destructor and unique_ptr
        // members rule out moving and copying.
        _server = std::make_unique<LoopbackServer>(
            FastSettings(), (_files.path() / "store.db").string(),
            [this](backup::BackupService& service, backup::BackupStore& store) {
                _analytics = std::make_unique<backup::AnalyticsEndpoint>(store);
                service.Mount("/remoteSettings.json",
                              [this](const auto& q, auto& a) { _settings->Handle(q, a); });
                service.Mount("/ads/", [this](const auto& q, auto& a) { _ads->Handle(q, a); });
                service.Mount("/analytics", [this](const auto& q, auto& a) { _analytics->Handle(q, a); });
            });
        platform::BuildSettings settings;
        settings.backupApiKey = platform::Secret(backup::testing::TEST_API_KEY);
        platform::BuildSettings::SetCurrent(settings);
    }
    // Puts the default settings back, so the test key does not carry over into later tests.
    ~ServicesServer() { platform::BuildSettings::SetCurrent({}); }

    [[nodiscard]] std::string url() const { return _server->baseUrl(); }
    const Folder& files() const { return _files; }
    // Events stored by name, in the order they arrived.
    std::vector<std::string> StoredEvents() const {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        // Opens a read-only connection of its own. If no statement can be prepared, the loop is
        // skipped and the list is empty.
        sqlite3_open_v2((_files.path() / "store.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM analytics_events ORDER BY batch, seq", -1, &query, nullptr);
        while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
            // SQLite's text pointer is valid only until the next step, so the name is copied here.
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return names;
    }

private:
    Folder _files;
    std::optional<backup::RemoteSettings> _settings;
    std::optional<backup::HouseAds> _ads;
    std::unique_ptr<backup::AnalyticsEndpoint> _analytics;
    // Declared last and so destroyed first: the server goes before the endpoints its handlers use
    // and before the folder that holds its database.
    std::unique_ptr<LoopbackServer> _server;
};

} // namespace services_testing
