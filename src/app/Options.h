#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

/// The exit status of a malformed command line, script, settings file or data folder.
inline constexpr int EXIT_BAD_COMMAND_LINE = 2;

/// The longest run the command line may ask for: 100 days of real time, in seconds and in frames.
inline constexpr double MAX_RUN_SECONDS = 100.0 * 24 * 3600;
inline constexpr long long MAX_FRAMES = 100LL * 24 * 3600 * 30;
/// The years `--now` may name: those the device clock's instants hold (nanoseconds in 64 bits around 1970,
/// 1677-09-21 to 2262-04-11), whole years only.
inline constexpr int MIN_NOW_YEAR = 1678;
inline constexpr int MAX_NOW_YEAR = 2261;
/// The highest frame rate `--max-fps` may ask for; 0 asks for no cap at all.
inline constexpr int MAX_FPS = 1000;

/// A screenshot to take after the first frame that ends at or after `time` seconds of real time.
struct TimedScreenshot {
    double time = 0.0;
    std::string path;
};

/// What the command line asked for.
struct Options {
    bool headless = false;
    bool virtualTime = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::chrono::system_clock::time_point> now;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string dataDir;
    std::string settingsFile;
    std::string screenshot;
    std::vector<TimedScreenshot> screenshotsAt;
    std::string script;
    /// Where to write the UI tree as JSON when the run ends; empty for nowhere.
    std::string dumpUi;
    /// Print the frame times and the memory peak of the run at exit.
    bool stats = false;
    /// The developer tools' options panel, in a build without the developer tools too.
    bool debugPanel = false;
    /// Frames a second the loop waits for in real time; 0 runs frame after frame without waiting. Runs
    /// in virtual time never wait.
    int maxFps = 30;
    int width = 540;
    int height = 960;
    /// Cut-out margins imposed on the safe area, in pixels as they lie in portrait.
    float cutoutTop = 0.0f;
    float cutoutBottom = 0.0f;
    float cutoutLeft = 0.0f;
    float cutoutRight = 0.0f;
    /// Draw the tank alone (no UI, no sound unless `sound`), on a copy of the save file in memory.
    bool screensaver = false;
    bool sound = false;
    /// With screensaver: the X window to draw into (XScreenSaver's -window-id or XSCREENSAVER_WINDOW),
    /// or the root window; neither gives the app a full-screen window of its own.
    std::optional<unsigned long> hostWindow;
    bool rootWindow = false;
};

/// The command line was handled without a run (--help, --version, or an error already printed);
/// the process exits with this code.
struct ExitNow {
    int code = 0;
};

/// Reads the command line. XScreenSaver's single-dash `-root` and `-window-id ID` are read as `--root`
/// and `--window-id`; with --root (or --screensaver) a window id in the environment variable
/// XSCREENSAVER_WINDOW is the host window. Prints help, the version or the error itself when it returns
/// ExitNow.
std::variant<Options, ExitNow> ParseOptions(int argc, char** argv);

/// Reads "TOP,BOTTOM,LEFT,RIGHT" pixel margins (each 0..2000) into `options`; false when malformed.
bool ParseCutout(const std::string& text, Options& options);

/// Reads "2027-01-05T08:00:00" as the device's local time, or UTC with a trailing "Z"; nothing outside the
/// years MIN_NOW_YEAR to MAX_NOW_YEAR.
std::optional<std::chrono::system_clock::time_point> ParseDateTime(const std::string& text);

} // namespace app
