/*
 * Turns the argument vector into an Options value, or into the exit status of a process that ends
 * before its run starts. CLI11 makes the first pass: it sets flags and plain texts and checks the
 * files that will be read. Options with a format or range of their own are first caught as text
 * and converted afterwards, mostly by the small parsers at the top, which report failure by their
 * return value and print nothing. Faults then go through one function that prints them and picks
 * the status, so the first one found ends the parse. The host window and screensaver settings come
 * last, because they depend on each other and on the environment.
 */
#include "app/Options.h"

#include "app/Manual.h"
#include "platform/cli/ManPage.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace app {
namespace {

// Succeeds only if the number takes up the whole text. from_chars skips no spaces, takes no plus
// sign and reports an empty text or a number too large for int as an error, so "12px", " 12" and
// "" all fail.
bool ParseInt(std::string_view text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    auto x = text.find('x');
    int width = 0;
    int height = 0;
    // The npos test has to come first: npos + 1 wraps to 0, so "540" without an x would otherwise
    // be read twice and pass as 540x540. Only the first x splits, so "540x960x2" fails on "960x2".
    if (x == std::string::npos || !ParseInt(std::string_view(text).substr(0, x), width) ||
        !ParseInt(std::string_view(text).substr(x + 1), height) || width < 16 || height < 16 ||
        width > 8192 || height > 8192) {
        return std::nullopt;
    }
    return std::pair(width, height);
}

// A number of seconds from 0 to MAX_RUN_SECONDS; "nan" and "inf" are not.
std::optional<double> ParseSeconds(std::string_view text) {
    double seconds = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars reads "nan" as a valid double, and a NaN compares false against both bounds, so
    // only isfinite stops it. Zero passes here because a screenshot may be asked for at 0 s;
    // --seconds refuses it separately.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0.0 || seconds > MAX_RUN_SECONDS) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<TimedScreenshot> ParseTimedScreenshot(const std::string& text) {
    auto colon = text.find(':');
    // The first colon splits, so the path may hold further colons: "2.5:tank.png" gives 2.5 and
    // "tank.png". A text that ends at the colon has no path and is refused.
    if (colon == std::string::npos || colon + 1 >= text.size()) {
        return std::nullopt;
    }
    std::optional<double> time = ParseSeconds(std::string_view(text).substr(0, colon));
    if (!time) {
        return std::nullopt;
    }
    return TimedScreenshot{*time, text.substr(colon + 1)};
}

// An X window id as XScreenSaver writes it: decimal or 0x hexadecimal.
std::optional<unsigned long> ParseWindowId(std::string_view text) {
    int base = 10;
    // from_chars does not know the 0x prefix even in base 16, so it is cut off here: "0x2c00007"
    // becomes "2c00007", the same id as 46137351. A bare "0x" stays decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // 0 is refused because it is X's None, not a window. A minus sign or a number too large for
    // unsigned long is already an error from from_chars.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0) {
        return std::nullopt;
    }
    return id;
}

// The arguments for CLI11, in the reverse order it takes them in, with XScreenSaver's single-dash long
// options spelt as ours.
std::vector<std::string> ArgumentsForParse(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Runs from the last argument down to index 1, which leaves out the program name. The vector
    // overload of CLI::App::parse takes arguments from the back, so filling it in command-line
    // order would separate options from their values.
    for (int i = argc - 1; i > 0; --i) {
        std::string argument = argv[i];
        // CLI11 would read "-root" as the short option -r with more text after it. One more dash
        // makes it the long option declared in ParseOptions.
        if (argument == "-root" || argument == "-window-id") {
            argument.insert(0, "-");
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

// Only a regular file is read as a script or settings: a FIFO would block the start until a writer came,
// and a device never ends. stat looks without opening, so the check itself cannot block.
const CLI::Validator REGULAR_FILE(
    [](const std::string& path) -> std::string {
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file passes. A CLI11 validator
        // reports success by returning an empty text and a fault by returning its message.
        if (::stat(path.c_str(), &info) != 0) {
            return "no such file: " + path;
        }
        if (!S_ISREG(info.st_mode)) {
            return "not a regular file: " + path;
        }
        return {};
    },
    "FILE");

} // namespace

// The four numbers are collected in a local array and copied only when all have passed, so a false
// return leaves the options as they were.
bool ParseCutout(const std::string& text, Options& options) {
    float* fields[4] = {&options.cutoutTop, &options.cutoutBottom, &options.cutoutLeft, &options.cutoutRight};
    float values[4] = {};
    std::string_view rest(text);
    for (int i = 0; i < 4; ++i) {
        auto comma = rest.find(',');
        std::string_view field = rest.substr(0, comma);
        int value = 0;
        // The last condition compares position with comma: the first three fields need one after
        // them and the fourth must have none. "80,40,0" fails at its third field and "1,2,3,4,5"
        // at its fourth.
        if (!ParseInt(field, value) || value < 0 || value > 2000 ||
            (i < 3) == (comma == std::string_view::npos)) {
            return false;
        }
        values[i] = static_cast<float>(value);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    for (int i = 0; i < 4; ++i) {
        *fields[i] = values[i];
    }
    return true;
}

std::optional<std::chrono::system_clock::time_point> ParseDateTime(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS with an optional trailing Z.
    bool utc = !text.empty() && text.back() == 'Z';
    std::string_view body(text.data(), utc ? text.size() - 1 : text.size());
    // The length test comes first because the separator tests index up to position 16 and
    // string_view does not check its bounds. With the separators in place, the fixed offsets below
    // cut out the six numbers.
    if (body.size() != 19 || body[4] != '-' || body[7] != '-' || (body[10] != 'T' && body[10] != ' ') ||
        body[13] != ':' || body[16] != ':') {
        return std::nullopt;
    }
    int fields[6] = {};
    const size_t starts[6] = {0, 5, 8, 11, 14, 17};
    const size_t lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        if (!ParseInt(body.substr(starts[i], lengths[i]), fields[i])) {
            return std::nullopt;
        }
    }
    using namespace std::chrono;
    year_month_day date{year(fields[0]), month(static_cast<unsigned>(fields[1])),
                        day(static_cast<unsigned>(fields[2]))};
    // year_month_day accepts any numbers when built, so ok() is what refuses a day such as
    // 2027-02-30. A leap second written as 60 is refused too.
    if (!date.ok() || fields[3] > 23 || fields[4] > 59 || fields[5] > 59 || fields[0] < MIN_NOW_YEAR ||
        fields[0] > MAX_NOW_YEAR) {
        return std::nullopt;
    }
    auto timeOfDay = hours(fields[3]) + minutes(fields[4]) + seconds(fields[5]);
    if (utc) {
        return sys_days(date) + timeOfDay;
    }
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so January 2027 is tm_year 127 and tm_mon
    // 0.
    local.tm_year = fields[0] - 1900;
    local.tm_mon = fields[1] - 1;
    local.tm_mday = fields[2];
    local.tm_hour = fields[3];
    local.tm_min = fields[4];
    local.tm_sec = fields[5];
    // A negative value lets mktime work out whether daylight saving time applies on that date; 0
    // would shift summer times by the saving.
    local.tm_isdst = -1;
    // -1 is also the answer for 1969-12-31 23:59:59 UTC; mktime says it failed by leaving tm_wday alone.
    local.tm_wday = -1;
    std::time_t instant = std::mktime(&local);
    // On success mktime sets tm_wday to 0 to 6, so a value still negative means the time could not
    // be represented.
    if (local.tm_wday < 0) {
        return std::nullopt;
    }
    return system_clock::from_time_t(instant);
}

std::variant<Options, ExitNow> ParseOptions(int argc, char** argv) {
    Options options;
    CLI::App cli{"Nerilo: a relaxing virtual aquarium.", "nerilo"};
    cli.set_version_flag("--version", std::string(NERILO_VERSION));
    platform::AddManPageFlag(cli, AppManual());
    // These texts receive options that are converted after the parse, so the messages can quote
    // what was typed and name the allowed range.
    std::string now;
    std::string size;
    std::string cutout;
    std::vector<std::string> screenshotsAt;
    std::string frames;
    std::string seconds;
    std::uint64_t seed = 0;
    std::string windowId;
    std::string maxFps;

    cli.add_flag("--headless", options.headless, "Draw offscreen: no display needed");
    cli.add_flag("--virtual-time", options.virtualTime,
                 "Every frame lasts exactly 1/30 s and nothing waits on the wall clock");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random numbers (deterministic runs)");
    auto* nowOption =
        cli.add_option("--now", now, "Device clock at start, e.g. 2027-01-05T08:00:00 (local; Z: UTC)");
    auto* framesOption = cli.add_option("--frames", frames, "Stop after this many frames");
    auto* secondsOption = cli.add_option("--seconds", seconds, "Stop after this many seconds of real time");
    auto* dataDirOption = cli.add_option("--data-dir", options.dataDir,
                                         "Folder of the save file (default $XDG_DATA_HOME/nerilo)");
    cli.add_option("--settings", options.settingsFile, "Build settings file (JSON) replacing the defaults")
        ->check(REGULAR_FILE);
    cli.add_option("--screenshot", options.screenshot, "Write the last frame as a PNG file");
    cli.add_option("--screenshot-at", screenshotsAt,
                   "T:PATH: write the frame at T seconds as a PNG (repeatable)");
    cli.add_option("--dump-ui", options.dumpUi,
                   "Write the UI tree (paths, pixel rectangles, texts, opacity) as JSON at exit");
    cli.add_option("--script", options.script,
                   "File of timed input (press/move/release X Y, back, resize W H, ...)")
        ->check(REGULAR_FILE);
    cli.add_flag("--debug-panel", options.debugPanel,
                 "Add the developer options panel (F12 or the DBG button shows it)");
    cli.add_flag("--stats", options.stats,
                 "At exit, print the frame-time percentiles and the resident memory peak of the run");
    auto* maxFpsOption = cli.add_option("--max-fps", maxFps,
                                        "Frames a second to wait for in real time (default 30; 0: no cap)");
    auto* sizeOption = cli.add_option("--size", size, "Window size WxH in pixels (default 540x960)");
    auto* cutoutOption = cli.add_option("--cutout", cutout,
                                        "TOP,BOTTOM,LEFT,RIGHT: cut-out margins in pixels (portrait) that "
                                        "the safe area leaves out, e.g. 80,40,0,0");
    cli.add_flag(
        "--screensaver", options.screensaver,
        "Draw the tank alone, full screen: no menu, no prompts, no sound; the save file is only read");
    cli.add_flag("--sound", options.sound, "With --screensaver: play the music and the water sound");
    cli.add_flag("--root", options.rootWindow,
                 "Screensaver on the root window, or on the window in $XSCREENSAVER_WINDOW (also -root)");
    auto* windowIdOption = cli.add_option(
        "--window-id", windowId, "Screensaver in the X window ID, decimal or 0x hex (also -window-id)");

    // CLI11 prints the line that says what is wrong; every malformed command line then exits with 2, as
    // the README promises, whatever CLI11's own code for the kind of fault.
    const auto exitFor = [&cli](const CLI::ParseError& error) {
        const int code = cli.exit(error);
        return ExitNow{code == 0 ? 0 : EXIT_BAD_COMMAND_LINE};
    };
    try {
        cli.parse(ArgumentsForParse(argc, argv));
    } catch (const CLI::ParseError& error) {
        return exitFor(error);
    }
    // Wraps a message from the checks below in a CLI11 error, so it is printed and gives status 2
    // just like a fault found by CLI11 itself.
    auto fail = [&exitFor](const std::string& message) { return exitFor(CLI::ValidationError(message)); };
    // The count tells an option that was given from one left out, so --seed 0 is a real seed and
    // not the same as no seed.
    if (seedOption->count() > 0) {
        options.seed = seed;
    }
    if (framesOption->count() > 0) {
        long long count = 0;
        auto [end, error] = std::from_chars(frames.data(), frames.data() + frames.size(), count);
        // A number too large for long long comes back as an error, and "1e3" fails because reading
        // stops at the e. The upper limit works out at 259,200,000 frames.
        if (error != std::errc() || end != frames.data() + frames.size() || count < 1 || count > MAX_FRAMES) {
            return fail("--frames: expected a whole number from 1 to " + std::to_string(MAX_FRAMES) +
                        ", got \"" + frames + "\"");
        }
        options.frames = count;
    }
    if (secondsOption->count() > 0) {
        options.seconds = ParseSeconds(seconds);
        if (!options.seconds || *options.seconds <= 0.0) {
            return fail("--seconds: expected a number of seconds above 0 and at most " +
                        std::to_string(static_cast<long long>(MAX_RUN_SECONDS)) + ", got \"" + seconds +
                        "\"");
        }
    }
    if (maxFpsOption->count() > 0) {
        int fps = -1;
        auto [end, error] = std::from_chars(maxFps.data(), maxFps.data() + maxFps.size(), fps);
        // Unlike --frames, 0 is a valid answer here, meaning no cap. Without the option the
        // default of 30 stays.
        if (error != std::errc() || end != maxFps.data() + maxFps.size() || fps < 0 || fps > MAX_FPS) {
            return fail("--max-fps: expected a whole number from 0 (no cap) to " + std::to_string(MAX_FPS) +
                        ", got \"" + maxFps + "\"");
        }
        options.maxFps = fps;
    }
    // An empty dataDir otherwise means that the option was left out, so an empty text given on
    // purpose has to be caught here, while the count still tells the two apart.
    if (dataDirOption->count() > 0 && options.dataDir.empty()) {
        return fail("--data-dir: expected a folder, got an empty text");
    }
    if (nowOption->count() > 0) {
        options.now = ParseDateTime(now);
        if (!options.now) {
            return fail("--now: expected a date-time like 2027-01-05T08:00:00 in the years " +
                        std::to_string(MIN_NOW_YEAR) + " to " + std::to_string(MAX_NOW_YEAR) + ", got \"" +
                        now + "\"");
        }
    }
    if (sizeOption->count() > 0) {
        auto parsed = ParseSize(size);
        if (!parsed) {
            return fail("--size: expected WIDTHxHEIGHT like 540x960, got \"" + size + "\"");
        }
        options.width = parsed->first;
        options.height = parsed->second;
    }
    // ParseCutout runs only when the option was given and writes the margins into the options
    // itself.
    if (cutoutOption->count() > 0 && !ParseCutout(cutout, options)) {
        return fail("--cutout: expected TOP,BOTTOM,LEFT,RIGHT pixels like 80,40,0,0, got \"" + cutout + "\"");
    }
    for (const std::string& text : screenshotsAt) {
        auto parsed = ParseTimedScreenshot(text);
        if (!parsed) {
            return fail("--screenshot-at: expected SECONDS:PATH like 2.5:tank.png with SECONDS from 0 to " +
                        std::to_string(static_cast<long long>(MAX_RUN_SECONDS)) + ", got \"" + text + "\"");
        }
        options.screenshotsAt.push_back(*parsed);
    }
    // An explicit --window-id wins over the environment. The variable counts only with --root or
    // --screensaver, so an ordinary run started where it happens to be set keeps its own window.
    if (windowIdOption->count() > 0) {
        options.hostWindow = ParseWindowId(windowId);
        if (!options.hostWindow) {
            return fail("--window-id: expected an X window id like 0x2c00007 or 46137351, got \"" + windowId +
                        "\"");
        }
    } else if (const char* variable = std::getenv("XSCREENSAVER_WINDOW");
               variable != nullptr && (options.rootWindow || options.screensaver)) {
        options.hostWindow = ParseWindowId(variable);
        // A malformed id ends the run instead of falling back to a window of the app's own.
        if (!options.hostWindow) {
            return fail("XSCREENSAVER_WINDOW: expected an X window id, got \"" + std::string(variable) +
                        "\"");
        }
    }
    // --root or a host window implies the screensaver. This must follow the window id handling,
    // which sets hostWindow, and precede the --sound check, so that "--root --sound" is accepted.
    options.screensaver = options.screensaver || options.rootWindow || options.hostWindow.has_value();
    if (options.sound && !options.screensaver) {
        return fail("--sound: only with --screensaver, which is silent without it");
    }
    return options;
}

} // namespace app
