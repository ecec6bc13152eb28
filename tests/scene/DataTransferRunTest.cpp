/*
 * Runs backup and restore end to end: whole app runs are steered by timed scripts, and their
 * outcome is read from a dump of the UI and from the save files. NewDevice prepares one save
 * folder per device, Run starts the app on it, and Restore wraps Run with the taps for entering a
 * code. One loopback server lives through all runs of a test, so what the phone uploads is there
 * for the tablet. The default save store, the game data and the quit request are shared by the
 * whole process, so each Run closes, reloads or clears them before the next step.
 */
#include "app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/backup/DataTransferPopup.h"
#include "game/core/DataManager.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "server/LoopbackServer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

namespace scene {
namespace {

namespace fs = std::filesystem;
using game::LanguageHelper;
using game::TextType;

// Opens the data transfer dialog 0.3 seconds into the run, as the options screen's row does.
class DialogOpener : public engine::Component {
public:
    void Update() override {
        // The scripts make their first tap at 1.5 seconds, so the dialog is up well before. The
        // flag is set before the instance is looked up, which makes this a single attempt: with no
        // instance at that moment the dialog stays closed for the whole run.
        if (!_opened && engine::Time::realtimeSinceStartup() >= 0.3f) {
            _opened = true;
            if (game::DataTransferPopup* dialog = game::DataTransferPopup::instance()) {
                dialog->Show();
            }
        }
    }

private:
    bool _opened = false;
};

// Every value of a save file but the transfer code, by key.
std::map<std::string, std::string> Values(const fs::path& file) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    // quote() turns a value into its SQL literal, so the number 12 and the text '12' compare as
    // different and a NULL arrives as the text NULL rather than a null pointer. The transfer code
    // is left out because the device that made the backup keeps one and the restored device does
    // not.
    sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM entries WHERE key <> 'transferCode'", -1, &select,
                       nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

// The app, headless in virtual time, on two devices' data folders, with the real backup server on
// loopback; the dialog is driven by taps and typing. Each frame waits for the requests asked in the one
// before, so a slow machine changes no step of the run.
class DataTransferRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Clearing it first removes leftovers of an earlier process that had the same id.
        _folder = fs::path(::testing::TempDir()) / ("nerilo-transfer-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        nlohmann::json settings = {{"backupServerUrl", _server.baseUrl()},
                                   {"backupApiKey", backup::testing::TEST_API_KEY}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before an app run reads it.
        std::ofstream(_folder / "settings.json") << settings.dump();
        engine::Log::SetEchoToStderr(false);
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. NoGl depends on the "tag: text" form built here.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        engine::Screen::Reset();
        engine::Application::ClearQuitRequest();
        // The store is closed before the folder is deleted, so no save file is still open at that
        // point.
        platform::SaveStore::Default().Close();
        game::DataManager::Reload();
        fs::remove_all(_folder);
    }

    // The tutorial is past its first step and this version's news were shown: no message at start.
    void NewDevice(const std::string& device, int gold) {
        // Writes through the default store and closes it again, so that Run can open the same file
        // by its data folder.
        platform::SaveStore::OpenDefault(_folder / device);
        game::DataManager::Reload();
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
        game::DataManager::set_UserGold(gold);
        // The second argument is 0 for the phone (5600 % 7), 5 for the tablet (12 % 7) and 3 for
        // the laptop, so the devices are set up with more than their gold differing.
        game::DataManager::AddFishMax(3, gold % 7);
        platform::SaveStore::Default().Close();
    }

    // Runs the app on `device` for `seconds` with `script`; returns its exit code and counts its frames.
    int Run(const std::string& device, const std::string& script, double seconds) {
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 1;
        options.seconds = seconds;
        options.dataDir = (_folder / device).string();
        options.settingsFile = (_folder / "settings.json").string();
        options.script = (_folder / "script.txt").string();
        game::DataManager::Reload();
        const int code = app::Run(options, [](engine::Scene& scene) {
            BuildMainScene(scene);
            scene.CreateObject("opener").AddComponent<DialogOpener>();
        });
        // Closing here lets Values and TransferCode open the file on their own afterwards. A quit
        // request left standing would carry over into the next run of the same test.
        platform::SaveStore::Default().Close();
        game::DataManager::Reload();
        engine::Application::ClearQuitRequest();
        return code;
    }
    std::string Path(const std::string& name) const { return (_folder / name).string(); }
    // Gives nullopt both when the dump is missing or malformed and when it holds no popup text.
    // Parsing is told not to throw, so a missing file, which reads as empty input, yields a
    // discarded value. The path is matched by its ending, whatever the popup hangs under, and the
    // first match wins.
    std::optional<std::string> PopupText(const std::string& dump) const {
        std::ifstream file(_folder / dump);
        const nlohmann::json tree = nlohmann::json::parse(file, nullptr, false);
        if (tree.is_discarded()) {
            return std::nullopt;
        }
        for (const auto& element : tree["elements"]) {
            if (element["path"].get<std::string>().ends_with("PopupWindow/window/Text") &&
                element.contains("text")) {
                return element["text"].get<std::string>();
            }
        }
        return std::nullopt;
    }
    // Opens a store of its own on the device's file, independent of the default one. An empty
    // result means that the save holds no code.
    std::string TransferCode(const std::string& device) const {
        platform::SaveStore store(_folder / device / platform::SaveStore::FILE_NAME);
        return store.Load<std::string>("transferCode", "");
    }
    // Exit code 1 counts as a missing GL context only if nothing was logged under the App tag.
    // With such a line the failure is a real one, and the test goes on to report it.
    bool NoGl(int code) const {
        return code == 1 && std::none_of(_lines.begin(), _lines.end(),
                                         [](const std::string& line) { return line.starts_with("App: "); });
    }
    // Restores `code` on `device` through the dialog; the result popup's text, then OK.
    std::optional<std::string> Restore(const std::string& device, const std::string& code, int& exitCode) {
        // The dump at 5.0 has to come before the OK tap at 5.3, while the popup is still open. The
        // gap after inputOK at 2.4 leaves the request time to finish.
        exitCode = Run(device,
                       "1.5 tap restoreButton\n2.0 tap inputField\n2.1 type " + code +
                           "\n2.4 tap inputOK\n5.0 dump-ui " + Path("restored.json") + "\n5.3 tap btnOK\n",
                       5.6);
        return PopupText("restored.json");
    }

    backup::testing::LoopbackServer _server;
    fs::path _folder;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

TEST_F(DataTransferRunTest, ABackupFromOneDeviceIsRestoredOnAnotherAndItsCodeIsThenSpent) {
    NewDevice("phone", 5600);
    int code =
        Run("phone", "1.5 tap backupButton\n5.0 dump-ui " + Path("backup.json") + "\n5.3 tap btnOK\n", 5.6);
    if (NoGl(code)) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    const std::string transferCode = TransferCode("phone");
    // The test treats the code as two parts: the first six characters, and thirteen more that act
    // as the password.
    ASSERT_EQ(transferCode.size(), 19u)
        << "a code is issued and kept; the popup said " << PopupText("backup.json").value_or("nothing");
    const std::optional<std::string> shown = PopupText("backup.json");
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->find(transferCode), std::string::npos) << "the popup shows the code: " << *shown;

    // Each failure first, on the second device: none may change what it holds.
    NewDevice("tablet", 12);
    // Reads the file anew on each call, so two calls compare the save at two moments. A key absent
    // from the save reads as an empty string.
    auto holdings = [this] {
        auto values = Values(_folder / "tablet" / platform::SaveStore::FILE_NAME);
        return std::pair{values["UserGold"], values["fish_max_list"]};
    };
    const auto tabletBefore = holdings();
    const std::size_t linesBefore = _server.lines().size();
    EXPECT_EQ(Restore("tablet", "ABCDEF", code), "Error: Invalid code");
    EXPECT_EQ(_server.lines().size(), linesBefore) << "a code of six characters sends nothing";
    // Keeps the first six characters and replaces the other thirteen with zeros. The length is
    // still 19, so the code is not turned down as the six-character one was.
    EXPECT_EQ(Restore("tablet", transferCode.substr(0, 6) + "0000000000000", code),
              LanguageHelper::GetText(TextType::DataNotFound, "en"))
        << "a wrong password finds nothing";
    EXPECT_EQ(holdings(), tabletBefore);

    // Has to follow the failed attempts, because a successful restore uses up the server's copy.
    const std::optional<std::string> restored = Restore("tablet", transferCode, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(restored, LanguageHelper::GetText(TextType::RestoreCompleted, "en"));
    EXPECT_EQ(Values(_folder / "tablet" / platform::SaveStore::FILE_NAME),
              Values(_folder / "phone" / platform::SaveStore::FILE_NAME))
        << "the second save holds every value of the first";
    EXPECT_EQ(TransferCode("tablet"), "") << "the restored device holds no code";

    // The server copy is gone: a third device, or the same one again, finds nothing under the code.
    NewDevice("laptop", 3);
    EXPECT_EQ(Restore("laptop", transferCode, code), LanguageHelper::GetText(TextType::DataNotFound, "en"));
    // Done last, so the log lines of all five runs are covered. Searching for the last thirteen
    // characters alone also catches a line that shows the password without the first six.
    for (const std::string& line : _lines) {
        EXPECT_EQ(line.find(transferCode.substr(6)), std::string::npos)
            << "the code is never logged: " << line;
    }
}

} // namespace
} // namespace scene
