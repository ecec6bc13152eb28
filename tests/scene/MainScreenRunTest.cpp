/*
 * Runs the app headless on the main scene, drives it with a timed script and judges it by exit
 * code, UI dumps, log lines and the save file left behind. Run writes script and settings into a
 * temporary folder and starts the app there; the folder stays until the test ends, so a second Run
 * continues from the first one's save. The tests cover the start messages, an unreadable and a
 * newer save file, the quit question and taps without a single target. Log lines pile up across
 * runs until a test clears them.
 */
#include "app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "game/core/DataManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/OfflineClock.h"
#include "scene/TankFixture.h"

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

// Counts updates into an int owned by the fixture, so the number can still be read once app::Run
// has returned.
class FrameCounter : public engine::Component {
public:
    explicit FrameCounter(int& frames) : _frames(frames) {}
    void Update() override { ++_frames; }

private:
    int& _frames;
};

// Scripted headless runs of the app on the main scene, as a person would drive it, over one save file.
class MainScreenRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        _folder = fs::path(::testing::TempDir()) / ("nerilo-main-screen-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        engine::Log::SetEchoToStderr(false);
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to go first; a message logged later would
        // write into a destroyed vector.
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        engine::Screen::Reset();
        fs::remove_all(_folder);
    }

    // Runs the app for `seconds` with `script`; returns its exit code and counts its frames.
    int Run(const std::string& script, double seconds) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the app reads it.
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 5;
        options.seconds = seconds;
        options.dataDir = (_folder / "data").string();
        options.script = (_folder / "script.txt").string();
        options.dumpUi = (_folder / "end.json").string();
        // The trusted clock asks no server: these runs never reach the network.
        std::ofstream(_folder / "settings.json") << R"({"ntpServers": [], "daytimeServer": ""})";
        options.settingsFile = (_folder / "settings.json").string();
        game::DataManager::Reload();
        frames = 0;
        int code = app::Run(options, [this](engine::Scene& scene) {
            UseOfflineClock();
            BuildMainScene(scene);
            scene.CreateObject("counter").AddComponent<FrameCounter>(frames);
        });
        game::DataManager::Reload();
        return code;
    }

    // The tutorial is past its first step and this version's news were shown: no message at start.
    void SkipStartMessages() {
        // Opens the store in the folder that Run passes as dataDir, so the next Run starts from
        // the two values set here.
        platform::SaveStore::OpenDefault(_folder / "data");
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
    }

    // With exceptions turned off, a dump that is absent or malformed parses to a discarded value
    // instead of throwing at this point.
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream file(_folder / name);
        return nlohmann::json::parse(file, nullptr, false);
    }
    // The text of the first element of `dump` whose path ends with `suffix`, or nothing.
    static std::optional<std::string> TextAt(const nlohmann::json& dump, const std::string& suffix) {
        // Elements are tried in dump order; one whose path fits but which carries no text is
        // passed over and the search goes on.
        for (const auto& element : dump["elements"]) {
            std::string path = element["path"];
            if (path.size() >= suffix.size() && path.ends_with(suffix) && element.contains("text")) {
                return element["text"].get<std::string>();
            }
        }
        return std::nullopt;
    }
    // Matches the end of the path only: "PopupWindow" is met by Canvas/PopupWindow but not by its
    // child Canvas/PopupWindow/window.
    static bool Shows(const nlohmann::json& dump, const std::string& suffix) {
        for (const auto& element : dump["elements"]) {
            if (element["path"].get<std::string>().ends_with(suffix)) {
                return true;
            }
        }
        return false;
    }
    std::string Path(const std::string& name) const { return (_folder / name).string(); }
    bool LoggedStarting(const std::string& start) const {
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](const std::string& l) { return l.starts_with(start); });
    }

    int frames = 0;
    fs::path _folder;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

TEST_F(MainScreenRunTest, TheFirstRunShowsTheInstructionOnceAndItsOkTeachesCleaning) {
    // A script line is a time in seconds and a command. The dump at 1.0 s records the open popup;
    // the tap at 1.2 s closes it before the closing dump, end.json.
    int code = Run("1.0 dump-ui " + Path("shown.json") + "\n1.2 tap btnOK\n", 2.0);
    // Exit code 1 with nothing logged under App is taken as having no GL context and skips the
    // test. With such a line, code 1 goes on to the assertion and fails.
    if (code == 1 && !LoggedStarting("App: ")) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    nlohmann::json shown = Dump("shown.json");
    EXPECT_EQ(TextAt(shown, "PopupWindow/window/Text"), LanguageHelper::GetText(TextType::Instruction, "en"));
    EXPECT_EQ(TextAt(shown, "btnOK/Text"), "OK");
    EXPECT_FALSE(Shows(shown, "btnCancel")) << "a message has one button";
    EXPECT_FALSE(Shows(Dump("end.json"), "PopupWindow")) << "OK closed it";
    platform::SaveStore::OpenDefault(_folder / "data");
    EXPECT_EQ(game::DataManager::tutorial_status(), 1);

    ASSERT_EQ(Run("1.0 dump-ui " + Path("again.json") + "\n", 1.5), 0);
    EXPECT_FALSE(Shows(Dump("again.json"), "PopupWindow")) << "the second run shows no instruction";
}

// A save file that cannot be read is kept aside; the user is told so, and where, before the first-run
// instruction of the fresh tank.
TEST_F(MainScreenRunTest, AnUnreadableSaveFileIsKeptAsideAndTheUserIsToldWhere) {
    fs::create_directories(_folder / "data");
    const std::string bytes = "the user's own bytes, not a save file";
    std::ofstream(_folder / "data" / platform::SaveStore::FILE_NAME) << bytes;
    // Two popups follow each other: the first dump catches the notice about the save file, the tap
    // dismisses it, and the second dump catches the instruction.
    int code = Run(
        "1.0 dump-ui " + Path("told.json") + "\n1.2 tap btnOK\n2.0 dump-ui " + Path("next.json") + "\n", 2.5);
    if (code == 1 && !LoggedStarting("App: ")) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    const fs::path aside = _folder / "data" / (std::string(platform::SaveStore::FILE_NAME) + ".broken");
    std::ifstream kept(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    // Joining an empty name gives the folder a trailing separator, so the message shows the
    // folder, a line break and the bare file name.
    const std::string where = (_folder / "data" / "").string() + "\n" + aside.filename().string();
    EXPECT_EQ(TextAt(Dump("told.json"), "PopupWindow/window/Text"),
              game::Format(LanguageHelper::GetText(TextType::MessageFreshTank, "en"), where));
    EXPECT_EQ(TextAt(Dump("next.json"), "PopupWindow/window/Text"),
              LanguageHelper::GetText(TextType::Instruction, "en"))
        << "the fresh tank's instruction follows";
    EXPECT_FALSE(LoggedStarting("SaveStore: cannot")) << "nothing failed; no save-error message";
}

// A save file of a newer version is left byte for byte; the user is told, in their language, and this
// version's progress lives in a file of its own beside it, run after run, with nothing failing.
TEST_F(MainScreenRunTest, ANewerVersionsSaveFileIsLeftAloneAndTheUserIsTold) {
    const fs::path newer = _folder / "data" / platform::SaveStore::FILE_NAME;
    {
        platform::SaveStore store(newer);
        ASSERT_TRUE(store.Save("UserGold", 5000));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    // SQLite keeps user_version in the database header. Setting it to 2 makes the file newer than
    // this build's format, whose own file gets the suffix ".v1".
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::ifstream in(newer, std::ios::binary);
    // Taken after the version was raised, so the comparison at the end is with the file exactly as
    // the app first met it.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};

    // The tap at 2.2 s answers the second popup, the instruction; the load of tutorial_status
    // further down expects the 1 which that OK stores.
    int code = Run("1.0 dump-ui " + Path("told.json") + "\n1.2 tap btnOK\n2.0 dump-ui " + Path("next.json") +
                       "\n2.2 tap btnOK\n",
                   2.7);
    if (code == 1 && !LoggedStarting("App: ")) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    const fs::path own = _folder / "data" / (std::string(platform::SaveStore::FILE_NAME) + ".v1");
    const std::string where = (_folder / "data" / "").string() + "\n" + own.filename().string();
    EXPECT_EQ(TextAt(Dump("told.json"), "PopupWindow/window/Text"),
              game::Format(LanguageHelper::GetText(TextType::MessageNewerSave, "en"), where));
    EXPECT_EQ(TextAt(Dump("next.json"), "PopupWindow/window/Text"),
              LanguageHelper::GetText(TextType::Instruction, "en"))
        << "this version's own tank starts with its instruction";
    EXPECT_FALSE(LoggedStarting("SaveStore: cannot")) << "nothing failed; no save-error message";

    // The next run finds this version's tank again, and tells the user in the language it keeps.
    {
        // The store is given the newer file's path, yet has to load and save in the ".v1" file
        // beside it. The byte comparison at the end would fail if "language" were written into the
        // newer file.
        platform::SaveStore store(newer);
        EXPECT_EQ(store.Load<int>("tutorial_status"), 1) << "the OK of the instruction was saved";
        ASSERT_TRUE(store.Save("language", std::string("fr")));
    }
    _lines.clear();
    ASSERT_EQ(Run("1.0 dump-ui " + Path("again.json") + "\n", 1.5), 0);
    EXPECT_EQ(TextAt(Dump("again.json"), "PopupWindow/window/Text"),
              game::Format(LanguageHelper::GetText(TextType::MessageNewerSave, "fr"), where));
    EXPECT_FALSE(LoggedStarting("SaveStore: cannot"));
    std::ifstream after(newer, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes) << "the newer file is untouched";
}

TEST_F(MainScreenRunTest, TheBackKeyAsksBeforeQuittingAndQuitEndsTheApp) {
    struct Case {
        const char* name;
        const char* steps; // after the first back key at 1.0 s
        bool open;         // the question is still open at the end
        bool quits;
    };
    // The question opens at 1.0 s and is dumped at 1.4 s, before a case's own steps begin at 1.5
    // s. One or three back keys leave it open, two leave it closed.
    const Case cases[] = {
        {"only asked", "", true, false},
        {"cancel closes it", "1.5 tap btnCancel\n", false, false},
        {"the back key again closes it", "1.5 back\n", false, false},
        {"a third back key asks again", "1.5 back\n2.0 back\n", true, false},
        {"quit", "1.5 tap btnOK\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkipStartMessages();
        int code = Run(std::string("1.0 back\n1.4 dump-ui ") + Path("asked.json") + "\n" + c.steps, 3.0);
        if (code == 1 && !LoggedStarting("App: ")) {
            GTEST_SKIP() << "no GL context";
        }
        ASSERT_EQ(code, 0);
        nlohmann::json asked = Dump("asked.json");
        EXPECT_EQ(TextAt(asked, "PopupWindow/window/Text"),
                  LanguageHelper::GetText(TextType::MessageConfirmQuit, "en"));
        EXPECT_EQ(TextAt(asked, "btnOK/Text"), "Quit");
        EXPECT_EQ(TextAt(asked, "btnCancel/Text"), "Cancel");
        EXPECT_EQ(Shows(Dump("end.json"), "PopupWindow"), c.open);
        if (c.quits) {
            // A full run of 3.0 s has 90 frames, or 30 a second. Quitting at 1.5 s ends the run
            // near frame 45, well under 60.
            EXPECT_LT(frames, 60) << "the app ended at the quit";
        } else {
            EXPECT_EQ(frames, 90);
        }
        // The quit request is static state of Application and would otherwise still stand when the
        // next case starts its run.
        engine::Application::ClearQuitRequest();
    }
}

TEST_F(MainScreenRunTest, AnUnknownOrAmbiguousTapFailsTheRunAndNamesTheCandidates) {
    SkipStartMessages();
    // The back key opens the quit question first, so there are pressable buttons for the error to
    // list.
    ASSERT_EQ(Run("1.0 back\n1.5 tap btnNothing\n", 2.0), 1);
    EXPECT_TRUE(LoggedStarting("App: tap btnNothing: no visible UI element of that name; pressable now: "));
    EXPECT_TRUE(std::any_of(_lines.begin(), _lines.end(), [](const std::string& line) {
        return line.find("Canvas/PopupWindow/window/btnOK") != std::string::npos;
    })) << "the candidates include the open question's buttons";

    SkipStartMessages();
    // "Text" fits both the question's own text and its button labels, so the tap has no single
    // target and the run returns 1.
    ASSERT_EQ(Run("1.0 back\n1.5 tap Text\n", 2.0), 1);
    EXPECT_TRUE(std::any_of(_lines.begin(), _lines.end(), [](const std::string& line) {
        return line.starts_with("App: tap Text: ") &&
               line.find(" visible elements match: ") != std::string::npos &&
               line.find("Canvas/PopupWindow/window/Text") != std::string::npos &&
               line.find("Canvas/PopupWindow/window/btnCancel/Text") != std::string::npos;
    }));
}

} // namespace
} // namespace scene
