/*
 * Runs the whole app through app::Run, headless and on virtual time, and checks what reaches the
 * game and what is left behind. Each test fills in Options, often with a script or settings file
 * written to a temporary folder, and plants an InputProbe in the scene that records into a Seen.
 * The exit code tells the outcomes apart: 0 for a finished run, 2 for bad input or an unusable
 * folder, 3 for a folder another process holds.
 */
#include "app/App.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "platform/settings/DataFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Counts what the game sees of the pointer, the back key and the screen.
struct Seen {
    int presses = 0;
    int releases = 0;
    int backs = 0;
    int heldFrames = 0;
    // Starts at a point outside the screen, so a press that never came cannot pass for one at the
    // origin.
    glm::vec2 pressedAt{-1.0f};
    glm::ivec2 lastSize{0};
    std::vector<bool> pauses;
};

// Looks at the input once per frame, as a game component would. The button-down, button-up and
// back counters therefore count frames in which the event was reported, and an event reported in
// two frames would show up as 2.
class InputProbe : public engine::Component {
public:
    explicit InputProbe(Seen& seen) : _seen(seen) {}
    void Update() override {
        if (engine::Input::GetMouseButtonDown()) {
            ++_seen.presses;
            _seen.pressedAt = engine::Input::mousePosition();
        }
        _seen.heldFrames += engine::Input::GetMouseButton() ? 1 : 0;
        _seen.releases += engine::Input::GetMouseButtonUp() ? 1 : 0;
        _seen.backs += engine::Input::backKeyDown() ? 1 : 0;
        _seen.lastSize = {engine::Screen::width(), engine::Screen::height()};
    }
    void OnApplicationPause(bool paused) override { _seen.pauses.push_back(paused); }

private:
    // Refers to the test's own object, which has to outlive the run because the results are read
    // after the scene is done.
    Seen& _seen;
};

class AppRunTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        _folder = fs::temp_directory_path() / ("nerilo-app-test-" + std::to_string(::getpid()));
        fs::create_directories(_folder);
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override { fs::remove_all(_folder); }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path path = _folder / name;
        std::ofstream(path) << text;
        return path.string();
    }

    app::Options Headless() {
        app::Options options;
        options.headless = true;
        options.virtualTime = true;
        options.seed = 1;
        // Only the parent folder exists at this point, so the app has to create its data folder
        // itself.
        options.dataDir = (_folder / "data").string();
        return options;
    }

    // The callback receives the scene and adds the probe to it. Seen is not reset here, so a test
    // that calls Run again with the same object adds to the earlier counts.
    int Run(const app::Options& options, Seen& seen) {
        return app::Run(options, [&seen](engine::Scene& scene) {
            scene.CreateObject("probe").AddComponent<InputProbe>(seen);
        });
    }

    fs::path _folder;
};

TEST_F(AppRunTest, AScriptedPressAndReleaseReachTheGameOnce) {
    app::Options options = Headless();
    // Sixty frames at thirty a second make two seconds, enough to pass the last step at 1.0 s.
    options.frames = 60;
    options.script = Write("tap.txt", "0.5 press 100 200\n0.6 move 110 210\n0.7 release 110 210\n1.0 back\n");
    Seen seen;
    ASSERT_EQ(Run(options, seen), 0);
    EXPECT_EQ(seen.presses, 1);
    EXPECT_EQ(seen.releases, 1);
    EXPECT_EQ(seen.backs, 1);
    // The button is down for 0.2 s, and 0.2 times 30 frames a second is 6; the frame of the
    // release no longer counts as held.
    EXPECT_EQ(seen.heldFrames, 6) << "held from the press at 0.5 s until the release at 0.7 s";
    // With the default height of 960, the script's y of 200 becomes 760 for the game.
    EXPECT_EQ(seen.pressedAt, glm::vec2(100, 960 - 200))
        << "script y counts from the top, the game's from the bottom";
}

TEST_F(AppRunTest, WritesScreenshotsAndFollowsResizeAndPause) {
    app::Options options = Headless();
    options.seconds = 2.0;
    options.screenshot = (_folder / "last.png").string();
    options.screenshotsAt = {{1.0, (_folder / "one.png").string()}};
    options.script = Write("turn.txt", "0.5 resize 960 540\n1.2 pause\n1.5 resume\n");
    Seen seen;
    ASSERT_EQ(Run(options, seen), 0);
    EXPECT_EQ(seen.lastSize, glm::ivec2(960, 540));
    EXPECT_EQ(seen.pauses, (std::vector<bool>{true, false}));
    // Virtual time stops exactly at the requested length, so the tolerance only has to absorb
    // rounding from adding up the frame steps.
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 2.0, 1e-9);
    for (const char* name : {"last.png", "one.png"}) {
        fs::path png = _folder / name;
        ASSERT_TRUE(fs::exists(png)) << name;
        std::ifstream file(png, std::ios::binary);
        char magic[8] = {};
        file.read(magic, 8);
        // A PNG file starts with one non-ASCII byte followed by the letters PNG, hence the offset
        // of 1. The buffer starts zeroed, so a file that is too short fails the comparison.
        EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
}

TEST_F(AppRunTest, StatsReportTheRunsFramesAndMemoryAtExit) {
    app::Options options = Headless();
    options.frames = 12;
    options.stats = true;
    Seen seen;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(options, seen), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("[Stats] first frame finished "), std::string::npos) << report;
    EXPECT_NE(report.find("[Stats] 12 frames in "), std::string::npos) << report;
    EXPECT_NE(report.find("[Stats] frame ms: median "), std::string::npos) << report;
    const size_t peak = report.find("[Stats] resident memory: peak ");
    ASSERT_NE(peak, std::string::npos) << report;
    // stod reads the number right after the label and stops at the first character that does not
    // belong to it, so the unit behind it does no harm.
    const double mebibytes =
        std::stod(report.substr(peak + std::string("[Stats] resident memory: peak ").size()));
    EXPECT_GT(mebibytes, 1.0) << "a process holding a GL context holds more than a mebibyte";

    // The same run without the option must print no line of the report.
    options.stats = false;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(options, seen), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("[Stats]"), std::string::npos);
}

TEST_F(AppRunTest, BadInputFilesStopBeforeTheWindowOpens) {
    app::Options options = Headless();
    options.frames = 1;
    options.script = Write("bad.txt", "0.5 jump\n");
    Seen seen;
    EXPECT_EQ(Run(options, seen), 2);

    // Each case clears the previous bad file first, so that the exit code can only come from the
    // new one.
    options.script.clear();
    options.settingsFile = Write("settings.json", "{ not json");
    EXPECT_EQ(Run(options, seen), 2);
    // An endless device is refused after a few megabytes, not read until memory runs out.
    options.settingsFile = "/dev/zero";
    EXPECT_EQ(Run(options, seen), 2);
    options.settingsFile.clear();
    options.script = "/dev/zero";
    EXPECT_EQ(Run(options, seen), 2);
    EXPECT_EQ(seen.presses + seen.releases + static_cast<int>(seen.pauses.size()), 0);
}

// A second app on the same data folder says so and leaves; a folder that cannot be written is refused at
// start instead of a run that saves nothing.
TEST_F(AppRunTest, AFolderInUseOrUnwritableStopsBeforeTheWindowOpens) {
    // The child holds the folder while the parent tries to use it. The ready pipe carries the
    // result of the claim to the parent, and the done pipe tells the child when to leave.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const fs::path shared = _folder / "shared";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child has to close its own copy of the write end, otherwise its read below would
        // never see the end of the pipe.
        close(done[1]);
        // Claim gives back something that tests as false when it succeeds, hence the negation.
        const bool claimed = !platform::DataFolder::Claim(shared);
        (void)!write(ready[1], &claimed, 1);
        char wait = 0;
        (void)!read(done[0], &wait, 1);
        // Leaves without running destructors or the fixture's TearDown, which would delete the
        // folder the parent is still using.
        _exit(0);
    }
    close(done[0]);
    bool claimed = false;
    // Blocks until the child has reported, so the claim is in place before the app starts.
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    ASSERT_TRUE(claimed);
    app::Options options = Headless();
    options.frames = 1;
    options.dataDir = shared.string();
    Seen seen;
    EXPECT_EQ(Run(options, seen), 3);
    EXPECT_FALSE(fs::exists(shared / "nerilo_save.db")) << "nothing is written beside the first app";
    // Closing the last write end ends the child's read. The wait after it matters, as the next run
    // may start only when the child and its claim are gone.
    close(done[1]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(Run(options, seen), 0) << "the folder is free once the first app has ended";

    fs::path locked = _folder / "read-only";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(locked / "probe")) {
        // This user writes anywhere (root); a folder of the process file system refuses even root.
        locked = "/proc/self/fdinfo";
    }
    options.dataDir = locked.string();
    EXPECT_EQ(Run(options, seen), 2);
    EXPECT_EQ(seen.presses + seen.releases + static_cast<int>(seen.pauses.size()), 0);
    // Uses the original path because locked may point into /proc by now.
    fs::permissions(_folder / "read-only", fs::perms::owner_all);
}

} // namespace
