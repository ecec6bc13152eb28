/*
 * Runs backups and restores through CloudSaveManager against a real HTTP server on loopback and
 * checks what the user, the analytics, the log and the save file see. A test starts an Upload or
 * Download, then steps the frame loop with Finish until the callback has run and the popup is
 * open, and reads the popup's text. Clicking OK closes the popup, which has to happen before the
 * next operation so that Finish does not take the old popup for the new one. Devices are folders
 * under one temporary directory, and UseDevice switches the process-wide save store between them.
 * Much of the state is global, so TearDown puts it back.
 */
#include "game/backup/CloudSaveManager.h"

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/PopupWindow.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GDPRManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainCanvas.h"
#include "server/LoopbackServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace game {

// Declared in namespace game and not in the unnamed namespace below, where it would be a different
// type, local to this translation unit.
class AnalyticsManagerTestAccess {
public:
    static void Observe(AnalyticsManager::Observer observer) {
        AnalyticsManager::_observer = std::move(observer);
    }
};

namespace {

namespace fs = std::filesystem;

// Keeps the clipboard in a string owned by the fixture. The backend holds a reference to it, so it
// must be uninstalled before the fixture is destroyed; TearDown does this.
class RecordingApplication : public engine::ApplicationBackend {
public:
    explicit RecordingApplication(std::string& clipboard) : _clipboard(clipboard) {}
    bool OpenLink(const std::string&) override { return true; }
    void SetClipboard(const std::string& text) override { _clipboard = text; }
    std::string GetClipboard() override { return _clipboard; }

private:
    std::string& _clipboard;
};

// Binary mode keeps the bytes exact, so two reads can be compared to show that a file did not
// change.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The screen canvas with its popup window and a CloudSaveManager, in virtual time, over a save file in a
// "device" folder of its own, talking to a real backup server on loopback.
class CloudSaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        // The hook captures the fixture and copies the text of each message; it stays registered
        // until TearDown removes it.
        _hook = engine::Log::AddHook(
            [this](const engine::LogMessage& message) { logLines.emplace_back(message.text); });
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string then holds the name of the new folder.
        std::string pattern = (fs::temp_directory_path() / "nerilo-cloud-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        engine::Application::SetBackend(std::make_unique<RecordingApplication>(clipboard));
        engine::Application::ClearQuitRequest();
        // The observer drops its middle argument and stores the other two as "event: value", the
        // form the expectations use.
        AnalyticsManagerTestAccess::Observe(
            [this](std::string_view event, std::string_view, std::string_view value) {
                events.push_back(std::string(event) + ": " + std::string(value));
            });
        // The server address and the device's save are in place before the scene is built, so the
        // components start with them.
        PointAt(_server.baseUrl(), backup::testing::TEST_API_KEY);
        UseDevice("phone");
        GDPRManager::Initialized = false;
        _scene = std::make_unique<engine::Scene>();
        scene::BuildMainCanvas(*_scene);
        manager = &_scene->CreateObject("CloudSaveManager").AddComponent<CloudSaveManager>();
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        // The popup belongs to the canvas built above, so its instance is looked up after that.
        // The fixture keeps plain pointers to it and to the manager; the scene owns both.
        popup = PopupWindow::instance();
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        // The loop was built on a reference to the scene, so it goes first. The scene goes before
        // the global state is reset, so its components are not left running against cleared
        // settings.
        _loop.reset();
        _scene.reset();
        GDPRManager::Initialized = true;
        // The observer and the clipboard backend refer to members of this fixture and would dangle
        // in the next test.
        AnalyticsManagerTestAccess::Observe(nullptr);
        engine::Application::SetBackend(nullptr);
        engine::Application::ClearQuitRequest();
        platform::BuildSettings::SetCurrent({});
        // The store is closed and the cached values are dropped before the folder that holds the
        // file is removed.
        platform::SaveStore::Default().Close();
        DataManager::Reload();
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        fs::remove_all(_folder);
    }

    // Builds the settings from scratch, so fields other than these two go back to their defaults
    // with each call.
    static void PointAt(const std::string& url, const std::string& key) {
        platform::BuildSettings settings;
        settings.backupServerUrl = url;
        settings.backupApiKey = platform::Secret(key);
        platform::BuildSettings::SetCurrent(settings);
    }
    // The default save store moves to another device's folder, as a fresh run there would see it.
    void UseDevice(const std::string& name) {
        // Reload must follow the switch, or values cached from the previous device would still be
        // read. The gold is then written to the new folder: 4200 on the phone and 10 elsewhere, so
        // a restored phone save can be told from the tablet's own.
        platform::SaveStore::OpenDefault(_folder / name);
        DataManager::Reload();
        DataManager::set_UserGold(name == "phone" ? 4200 : 10);
    }
    fs::path SaveFile(const std::string& device) const {
        return _folder / device / platform::SaveStore::FILE_NAME;
    }

    // Runs frames until the operation's callback ran and the popup is open (at most ten seconds).
    void Finish(bool& called) {
        // The frames use virtual time but the server works in real time on other threads. The
        // one-millisecond sleep lets it answer, and 10000 rounds make up the limit.
        for (int i = 0; i < 10000 && !(called && popup->isActive()); ++i) {
            _loop->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion leaves this helper but not the test that called it, so the test's
        // later expectations still run after a timeout.
        ASSERT_TRUE(called);
        ASSERT_TRUE(popup->isActive());
    }
    // Runs frames until `done` holds or ten seconds have passed.
    void RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            _loop->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string Message() const { return popup->parts().txt->text(); }
    std::string OkLabel() const {
        return popup->parts()
            .btnOK->gameObject()
            .transform()
            .Find("Text")
            ->gameObject()
            .GetComponent<engine::ui::Text>()
            ->text();
    }
    // Makes one complete backup and closes its popup, so another operation can follow directly.
    // The callback writes to a local variable, which is why the helper waits for it before
    // returning.
    std::string BackUp() {
        bool called = false;
        manager->Upload([&called] { called = true; });
        Finish(called);
        const std::string code = DataManager::transferCode();
        popup->OnClickOK();
        return code;
    }

    // GoogleTest builds a new fixture for each test, so the server's request lines start from zero
    // and can be checked by index.
    backup::testing::LoopbackServer _server;
    fs::path _folder;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
    CloudSaveManager* manager = nullptr;
    PopupWindow* popup = nullptr;
    std::string clipboard;
    std::vector<std::string> events;
    std::vector<std::string> logLines;
    engine::Log::HookId _hook = 0;
};

TEST_F(CloudSaveManagerTest, TheFirstBackupGetsACodeAndTheSecondReusesIt) {
    bool called = false;
    manager->Upload([&called] { called = true; });
    // Upload returns before the work is done; the callback comes from a later frame.
    EXPECT_FALSE(called) << "the frame loop goes on while the server works";
    Finish(called);
    const std::string code = DataManager::transferCode();
    ASSERT_EQ(code.size(), 19u);
    // The code's larger font is shrunk so that all 19 characters stay on one line of the window.
    std::string expected = Format(LanguageHelper::GetText(TextType::BackupCompleted), code);
    // The translated text asks for size 140, and the popup is expected to show 46 instead. The 10
    // is the length of "<size=140>".
    expected.replace(expected.find("<size=140>"), 10, "<size=46>");
    EXPECT_EQ(Message(), expected);
    EXPECT_EQ(OkLabel(), LanguageHelper::GetText(TextType::BtnCopy));
    EXPECT_TRUE(clipboard.empty());
    popup->OnClickOK();
    EXPECT_EQ(clipboard, code) << "closing the popup copies the code";

    EXPECT_EQ(BackUp(), code);
    // The first click is reported as "noCode" and the second as "upload", because by then the
    // device has a stored code to reuse.
    EXPECT_EQ(events, (std::vector<std::string>{"ClickDataTransferUpload: noCode", "Upload: success",
                                                "ClickDataTransferUpload: upload", "Upload: success"}));
    for (const std::string& line : logLines) {
        // The search is for the code from its seventh character on, which is 13 of the 19
        // characters, so a log line that holds just the first six passes.
        EXPECT_EQ(line.find(code.substr(6)), std::string::npos) << "the code is never logged: " << line;
    }
    const std::vector<std::string> lines = _server.lines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("GET /uniqueId.php 200"), std::string::npos);
    EXPECT_NE(lines[1].find("PUT /serverFile.php 200"), std::string::npos);
    EXPECT_NE(lines[2].find("PUT /serverFile.php 200"), std::string::npos) << "no second code request";
}

// Every value of a save file but the transfer code, by key.
std::map<std::string, std::string> Values(const fs::path& file) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    // quote() turns a number, text or blob into one printable form, so values of all types fit in
    // the map; the type code in front keeps equal-looking values of different types apart. The
    // transfer code is left out because a restored device gives it up while the phone keeps its
    // own.
    sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM entries WHERE key <> 'transferCode'", -1,
                       &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            std::to_string(sqlite3_column_int(select, 1)) + " " +
            reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

TEST_F(CloudSaveManagerTest, ARestoreBringsEveryValueOverSpendsTheCodeAndQuitsAtTheButton) {
    // These two writes and the phone's gold are the three entries the size check below asks for.
    // That check also keeps an empty map, as a failed query would give, from passing the
    // comparison.
    DataManager::AddFishMax(5, 2);
    DataManager::set_bg_type(7);
    const std::string code = BackUp();
    const auto phone = Values(SaveFile("phone"));
    ASSERT_GE(phone.size(), 3u);

    UseDevice("tablet");
    bool called = false;
    manager->Download([&called] { called = true; }, code);
    Finish(called);
    EXPECT_EQ(Message(), LanguageHelper::GetText(TextType::RestoreCompleted));
    EXPECT_EQ(OkLabel(), LanguageHelper::GetText(TextType::BtnQuit));
    // The popup can open before the spent code has been cleared, so frames go on until it is gone.
    // The events are checked after that, with the deletion last.
    RunUntil([] { return DataManager::transferCode().empty(); });
    EXPECT_EQ(DataManager::transferCode(), "") << "the restored device holds no code";
    EXPECT_EQ(Values(SaveFile("tablet")), phone);
    EXPECT_EQ(events.back(), "DeleteBackup: success");
    EXPECT_EQ(events[events.size() - 2], "Download: success");

    // SetUp cleared the request, so one seen after the click comes from the button and not from an
    // earlier test.
    EXPECT_FALSE(engine::Application::quitRequested());
    popup->OnClickOK();
    EXPECT_TRUE(engine::Application::quitRequested()) << "the popup's button quits the app";

    // The server copy is gone: the same code now finds nothing.
    called = false;
    manager->Download([&called] { called = true; }, code);
    Finish(called);
    EXPECT_EQ(Message(), LanguageHelper::GetText(TextType::DataNotFound));
    EXPECT_EQ(events.back(), "Download: No backup is stored under this transfer code-3");
}

// A server that answers the code request with nothing and a download with bytes that are no save file.
class BrokenServer {
public:
    BrokenServer() {
        _server.Get("/uniqueId.php", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "text/plain");
        });
        _server.Get("/serverFile.php", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(8192, '\x07'), "application/octet-stream");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        // The server listens on its own thread because listening blocks. The constructor waits
        // until it is running, so that a request made right afterwards finds it ready.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~BrokenServer() {
        // Stopping makes the listening call return, so the join can finish. Destroying a thread
        // that has not been joined would end the process.
        _server.stop();
        _thread.join();
    }
    [[nodiscard]] std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

TEST_F(CloudSaveManagerTest, EveryFailureShowsItsMessageLogsItsEventAndKeepsTheSave) {
    BrokenServer broken;
    // This has 19 characters like a real code, so it gets past the check that turns away "ABCDEF"
    // and the server has to answer that it does not know it.
    const std::string unknownCode = "ZZZZZZ0123456789ABC";
    const std::string notFound = "No backup is stored under this transfer code-3";
    // The sentence in the user's language, then the server's or the client's own words in small type.
    const std::string failed = LanguageHelper::GetText(TextType::MessageTransferFailed) + "\n\n<size=28>";
    // `setUp` may be empty. `code` is used by downloads alone; an upload takes the code stored on
    // the device, if there is one.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool download;
        std::string code;
        std::string message;
        std::string event;
    };
    // A refused code shows the bare error and an unknown code has a sentence of its own; the other
    // failures add the detail in small type. For the empty code, the popup's detail ends in a full
    // stop and the event does not.
    const std::vector<Case> cases = {
        {"a code of six characters", nullptr, true, "ABCDEF", "Error: Invalid code",
         "Download: Error: Invalid code"},
        {"a stored code of six characters", [] { DataManager::set_transferCode("ABCDEF"); }, false, "",
         "Error: Invalid code", "Upload: Error: Invalid code"},
        {"a wrong API key", [this] { PointAt(_server.baseUrl(), "ffffffffffff"); }, false, "",
         failed + "This app is not allowed to use the backup server</size>",
         "GetTransferCode: This app is not allowed to use the backup server"},
        {"an empty code", [&broken] { PointAt(broken.baseUrl(), backup::testing::TEST_API_KEY); }, false, "",
         failed + "Error: Failed to get transfer code.</size>",
         "GetTransferCode: Error: Failed to get transfer code"},
        {"restoring a code the server does not know", nullptr, true, unknownCode,
         LanguageHelper::GetText(TextType::DataNotFound), "Download: " + notFound},
        {"a download that is not a save file",
         [&broken] { PointAt(broken.baseUrl(), backup::testing::TEST_API_KEY); }, true, unknownCode,
         failed + "The downloaded file is not a save file-10</size>",
         "Download: The downloaded file is not a save file-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address and the code are reset before the case's own preparation, which may replace
        // either, so nothing carries over from the case before.
        PointAt(_server.baseUrl(), backup::testing::TEST_API_KEY);
        DataManager::set_transferCode("");
        if (c.setUp) {
            c.setUp();
        }
        events.clear();
        // Read after the preparation, which may itself write to the save file.
        const std::string before = ReadBytes(SaveFile("phone"));
        bool called = false;
        if (c.download) {
            manager->Download([&called] { called = true; }, c.code);
        } else {
            manager->Upload([&called] { called = true; });
        }
        Finish(called);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(OkLabel(), LanguageHelper::GetText(TextType::BtnOK));
        // The event is searched for in the list because an upload also reports the click that
        // started it.
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end())
            << ::testing::PrintToString(events);
        if (c.download) {
            EXPECT_EQ(ReadBytes(SaveFile("phone")), before) << "a failed restore leaves the save as it was";
        }
        EXPECT_EQ(DataManager::UserGold(), 4200);
        popup->OnClickOK();
    }
}

TEST_F(CloudSaveManagerTest, ABackupUnderACodeSpentElsewhereGoesOnUnderANewCode) {
    const std::string spent = BackUp();
    UseDevice("tablet");
    bool restored = false;
    manager->Download([&restored] { restored = true; }, spent);
    Finish(restored);
    // The server copy has to be gone before the phone tries again; otherwise its upload could
    // still succeed under the old code.
    RunUntil([this] { return events.back() == "DeleteBackup: success"; });
    popup->OnClickOK();

    UseDevice("phone");
    // The phone's folder was not touched by the tablet's restore, so the spent code is still
    // stored there.
    ASSERT_EQ(DataManager::transferCode(), spent);
    events.clear();
    const std::string renewed = BackUp();
    EXPECT_NE(renewed, spent);
    EXPECT_GT(renewed.size(), 6u);
    // One click leads to both upload results: the refusal under the old code is reported, and the
    // retry under a new one follows without the user doing anything.
    EXPECT_EQ(events, (std::vector<std::string>{"ClickDataTransferUpload: upload",
                                                "Upload: No backup is stored under this transfer code-3",
                                                "Upload: success"}));
    // Before: the code, the first backup, the restore and the deletion of the server copy.
    const std::vector<std::string> lines = _server.lines(7);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[4].find("PUT /serverFile.php 404"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("GET /uniqueId.php 200"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("PUT /serverFile.php 200"), std::string::npos) << lines[6];
}

TEST_F(CloudSaveManagerTest, AServerThatCannotBeReachedShowsTheRequestsError) {
    // Nothing is expected to listen on port 1, so the connection itself fails and there is no HTTP
    // reply.
    PointAt("http://127.0.0.1:1/", backup::testing::TEST_API_KEY);
    bool called = false;
    manager->Upload([&called] { called = true; });
    Finish(called);
    const std::string sentence = LanguageHelper::GetText(TextType::MessageServerUnreachable);
    ASSERT_TRUE(Message().starts_with(sentence + "\n\n<size=28>")) << Message();
    // The wording of a connection error can vary, so it is taken from the event, behind its
    // 17-character prefix, and then looked for in the popup.
    const std::string detail = events.back().substr(std::string("GetTransferCode: ").size());
    EXPECT_FALSE(detail.empty());
    EXPECT_NE(Message().find(detail), std::string::npos) << "the request's own error stays, below";
    EXPECT_EQ(DataManager::transferCode(), "");
}

} // namespace
} // namespace game
