/*
 * Plays the app headless from small text scripts of presses, moves, taps and resizes, then checks
 * the moss, the save file and the user interface. A test hands its script and a callback to Run,
 * which starts the app on the fixture's temporary folder. A component placed in the scene calls
 * the callback once per frame, and the callback copies live values into the test's locals, where
 * the last frame's values remain after the run. Run then opens the save store on the same folder
 * again, so the tests can go on to read what was saved. Frame numbers are worked out at 30 frames
 * per second.
 */
#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/DataManager.h"
#include "game/moss/MossCollider.h"
#include "game/moss/PaintScript.h"
#include "game/sim/Food.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/OfflineClock.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>

namespace scene {
namespace {

namespace fs = std::filesystem;

// Calls `look` after every frame's updates, with the frame's number.
class Watcher : public engine::Component {
public:
    explicit Watcher(std::function<void(int)> look) : _look(std::move(look)) {}
    void LateUpdate() override { _look(++_frame); }

private:
    std::function<void(int)> _look;
    // Raised before the call, so the first frame is reported as 1, not 0.
    int _frame = 0;
};

// The runs use a small 9:16 window, which draws fast: 270 x 480 pixels. Its six moss rows lie at these
// heights, in pixels from the top.
constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;
// Ordered from the lowest row up, so a scrub of fewer rows covers the bottom of the glass.
constexpr int ROWS[] = {412, 345, 277, 210, 142, 75};

// The release time travels with the script, so a test can place its own events just before or
// after the end of the stroke.
struct Scrub {
    std::string script;
    double release = 0.0; // seconds
};

// Presses at `start` seconds, wipes along the first `rows` moss rows, left to right and back, one move
// per frame, and releases.
Scrub ScrubRows(double start, size_t rows = std::size(ROWS)) {
    std::ostringstream script;
    double t = start;
    int x = 5;
    script << t << " press " << x << " " << ROWS[0] << "\n";
    for (size_t row = 0; row < rows; ++row) {
        if (row > 0) {
            t += 0.034;
            script << t << " move " << x << " " << ROWS[row] << "\n";
        }
        // The side the pointer is on picks the direction. Thirteen steps of 20 pixels take x from
        // 5 to 265, and the next row brings it back from 265 to 5, so x stays inside the 270-pixel
        // window.
        const int step = x < WIDTH / 2 ? 20 : -20;
        for (int i = 0; i < 13; ++i) {
            x += step;
            // Slightly more than the 0.0333 s of a frame at 30 per second, so two moves do not
            // fall into the same frame.
            t += 0.034;
            script << t << " move " << x << " " << ROWS[row] << "\n";
        }
    }
    t += 0.034;
    script << t << " release " << x << " " << ROWS[rows - 1] << "\n";
    return {script.str(), t};
}

// Headless runs of the app over one save file, scrubbing the glass as a person would.
class MossRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // folders. A leftover folder of the same name is emptied first, so a test starts without
        // an old save file.
        _folder = fs::path(::testing::TempDir()) / ("nerilo-moss-run-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
        engine::Log::SetEchoToStderr(false);
        // The hook holds `this`, so TearDown has to remove it before the fixture goes away.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            _lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
        // The tutorial's first message has been read, so nothing covers the glass at start.
        platform::SaveStore::OpenDefault(_folder / "data");
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(platform::BuildSettings().appVersion);
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        engine::Screen::Reset();
        fs::remove_all(_folder);
    }

    int Run(const std::string& script, double seconds, std::function<void(int)> look) {
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the app opens it.
        std::ofstream(_folder / "script.txt") << script;
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 4;
        options.seconds = seconds;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.dataDir = (_folder / "data").string();
        options.script = (_folder / "script.txt").string();
        game::DataManager::Reload();
        // The builder may hold `look` by reference because the parameter outlives app::Run; the
        // watcher takes its own copy. The clock is set here, inside the builder, because the app
        // has installed its own settings by then.
        int code = app::Run(options, [&look](engine::Scene& scene) {
            UseOfflineClock();
            BuildMainScene(scene);
            scene.CreateObject("watcher").AddComponent<Watcher>(look);
        });
        platform::SaveStore::OpenDefault(_folder / "data");
        game::DataManager::Reload();
        return code;
    }

    bool Logged(const std::string& line) const {
        // The whole line must match, written as the tag, a colon, a space and the text.
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }

    fs::path _folder;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

TEST_F(MossRunTest, AScrubAcrossEveryRowCleansTheWholeDefaultPatternWithoutFeeding) {
    int mossAtStart = -1;
    int mossAtEnd = -1;
    int foodSeen = 0;
    const int code = Run(ScrubRows(2.0).script, 5.5, [&](int frame) {
        // Frame 40 comes at about 1.3 s, after the scene is built and before the press at 2.0 s,
        // so this is the untouched pattern.
        if (frame == 40) {
            mossAtStart = game::MossCollider::mossCount;
        }
        mossAtEnd = game::MossCollider::mossCount;
        // Adds up over the frames, so one piece of food would count once for each frame it lives.
        // That does no harm, as the test expects zero.
        foodSeen += static_cast<int>(engine::Scene::Current().FindObjectsOfType<game::Food>().size());
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(mossAtStart, 20) << "the default pattern";
    EXPECT_TRUE(Logged("Main: RestoreMoss"));
    EXPECT_EQ(mossAtEnd, 0);
    EXPECT_TRUE(game::PaintScript::mossDeleteFlag);
    EXPECT_EQ(game::DataManager::mossExistList(), std::vector<bool>(24, false)) << "saved at the release";
    EXPECT_EQ(game::DataManager::tutorial_status(), 2) << "the cleaning step of the tutorial is done";
    EXPECT_EQ(foodSeen, 0) << "the release that ends the stroke drops no food";
}

TEST_F(MossRunTest, ATurnOfTheScreenRebuildsEveryPatchInItsSlot) {
    std::vector<bool> saved(24, false);
    for (int i : {1, 5, 6, 11, 17, 22}) {
        saved[static_cast<size_t>(i)] = true;
    }
    game::DataManager::set_mossExistList(saved);
    // Starts at -1, like the two counts below, so a run in which the camera or the painter never
    // appears fails instead of passing by chance.
    int wrongPlaces = -1;
    int patches = -1;
    int live = -1;
    std::vector<bool> slots;
    const int code = Run("1.5 resize 480 270\n", 2.5, [&](int) {
        const engine::Camera* camera = engine::Camera::main();
        game::PaintScript* painter = game::PaintScript::instance();
        if (camera == nullptr || painter == nullptr) {
            return;
        }
        // Counted afresh in each frame, so layouts before the resize at 1.5 s leave no trace and
        // the last frame decides.
        wrongPlaces = 0;
        for (const game::MossPosData& slot : game::MossCollider::existList()) {
            if (game::MossCollider* patch = slot.collider.get()) {
                // The slot's screen point is turned into a world point with the current camera,
                // which gives the place the patch should have after the turn. A tiny distance is
                // allowed for rounding.
                const glm::vec3 at = camera->ScreenToWorldPoint(
                    {painter->SlotScreenPoint(slot.id), game::PaintScript::MOSS_DEPTH});
                wrongPlaces += glm::distance(patch->transform().position(), at) > 1e-4f ? 1 : 0;
            }
        }
        patches = game::MossCollider::mossCount;
        slots = game::MossCollider::GetBoolList();
        // Counts the patch components in the scene itself, apart from the static counter, so old
        // patches left behind would show up here.
        live = static_cast<int>(engine::Scene::Current().FindObjectsOfType<game::MossCollider>().size());
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(engine::Screen::width(), 480);
    EXPECT_EQ(patches, 6);
    EXPECT_EQ(live, 6) << "the patches of the portrait layout are gone";
    EXPECT_EQ(wrongPlaces, 0);
    EXPECT_EQ(slots, saved);
}

TEST_F(MossRunTest, ASaveFileThatCannotBeWrittenShowsTheSaveErrorAndQuitEndsTheApp) {
    // Another program holds the save file locked when the scrub ends: saving the cleaned slots fails.
    const fs::path file = _folder / "data" / std::string(platform::SaveStore::FILE_NAME);
    sqlite3* other = nullptr;
    // Opening the second connection takes no lock yet, so the app can start and store its first
    // values.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    int frames = 0;
    const Scrub scrub = ScrubRows(1.0, 1);
    // The one-row scrub from 1.0 s ends at 1.476 s, which is frame 44 when rounded down, so the
    // lock is taken in frame 42, while the stroke is still going on.
    const int lockFrame = static_cast<int>(scrub.release * 30.0) - 2;
    std::string script = scrub.script;
    // The dump has to come before the tap, since the tap on the button ends the app and the dialog
    // with it.
    script += "3.5 dump-ui " + (_folder / "error.json").string() + "\n4.0 tap btnOK\n";
    const int code = Run(script, 8.0, [&](int frame) {
        frames = frame;
        if (frame == lockFrame) {
            // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
            // statement that needs it. It is held until the ROLLBACK after the run.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    });
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(code, 0);
    // The full 8 s would be 240 frames; a quit at 4.0 s stops the count at about half of that.
    EXPECT_LT(frames, 8 * 30) << "Quit ended the app";
    std::ifstream dump(_folder / "error.json");
    ASSERT_TRUE(dump.good());
    const nlohmann::json ui = nlohmann::json::parse(dump);
    const std::string& message = game::LanguageHelper::GetText(game::TextType::MessageSaveError, "en");
    const std::string& quit = game::LanguageHelper::GetText(game::TextType::BtnQuit, "en");
    bool shown = false;
    bool quitLabel = false;
    for (const auto& element : ui["elements"]) {
        // An element without a text gives an empty string here instead of throwing, so the dump
        // may hold elements of other kinds.
        shown = shown || element.value("text", "") == message;
        quitLabel = quitLabel || (element.value("text", "") == quit &&
                                  element["path"].get<std::string>().find("btnOK") != std::string::npos);
    }
    EXPECT_TRUE(shown) << "the save-error message";
    EXPECT_TRUE(quitLabel) << "its one button says Quit";
    // What was stored before the failure is all there.
    EXPECT_EQ(game::DataManager::tutorial_status(), 1);
    EXPECT_FALSE(platform::SaveStore::Default().SetAsideFile());
}

} // namespace
} // namespace scene
