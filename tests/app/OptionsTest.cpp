/*
 * Checks which command lines become app::Options and which are refused. ParseOptions answers with
 * a variant: the options for a run, or an ExitNow whose code is 2 for a bad command line and 0 for
 * --help and --version. The local Parse turns a list of words into the argv it expects.
 * ParseDateTime and ParseCutout are also called directly, which shows their limits without a
 * command line around them.
 */
#include "app/Options.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// Puts a program name in front, as the first argv entry is not an option. The pointers lead into
// the strings of words, so that vector must not change once they are collected; taking it by value
// gives ParseOptions writable text of its own.
std::variant<app::Options, app::ExitNow> Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "nerilo");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return app::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, ReadsEveryOption) {
    auto parsed = Parse({"--headless",      "--virtual-time",
                         "--seed",          "42",
                         "--now",           "2027-01-05T08:00:00Z",
                         "--frames",        "90",
                         "--seconds",       "2.5",
                         "--data-dir",      "/tmp/n",
                         "--screenshot",    "a.png",
                         "--screenshot-at", "1.5:b.png",
                         "--screenshot-at", "0.5:c.png",
                         "--size",          "960x540",
                         "--max-fps",       "0"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
    const auto& options = std::get<app::Options>(parsed);
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.virtualTime);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.now, sys_days(2027y / January / 5) + 8h);
    EXPECT_EQ(options.frames, 90);
    EXPECT_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.dataDir, "/tmp/n");
    EXPECT_EQ(options.screenshot, "a.png");
    // The option may be repeated, and its entries keep the order of the command line rather than
    // of time: 1.5 stays ahead of 0.5.
    ASSERT_EQ(options.screenshotsAt.size(), 2u);
    EXPECT_EQ(options.screenshotsAt[0].time, 1.5);
    EXPECT_EQ(options.screenshotsAt[0].path, "b.png");
    EXPECT_EQ(options.width, 960);
    EXPECT_EQ(options.height, 540);
    // Zero is a valid value here, while --frames and --seconds refuse it in the next test.
    EXPECT_EQ(options.maxFps, 0);
}

TEST(Options, DefaultsAndBadValues) {
    auto plain = Parse({});
    ASSERT_TRUE(std::holds_alternative<app::Options>(plain));
    EXPECT_EQ(std::get<app::Options>(plain).width, 540);
    EXPECT_EQ(std::get<app::Options>(plain).height, 960);
    // Without the option the seed stays empty, which differs from a seed of 0.
    EXPECT_FALSE(std::get<app::Options>(plain).seed);
    EXPECT_EQ(std::get<app::Options>(plain).maxFps, 30);
    // The process id in the name keeps test processes that run at the same time off each other's
    // path.
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("nerilo-options-fifo-" + std::to_string(::getpid()));
    // mkfifo fails when the path exists, so a leftover with the same name has to go first.
    std::filesystem::remove(fifo);
    // The owner may read and write the FIFO, so a refusal comes from its file type and not from
    // missing permission.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A row is one command line without the program name. The two years with a Z just outside the
    // range lie one second beyond what the DateTimes test accepts: 1677-12-31T23:59:59Z against
    // 1678-01-01T00:00:00Z, and 2262-01-01T00:00:00Z against 2261-12-31T23:59:59Z. The
    // twenty-digit frame count does not fit in 64 bits.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "540"},
        {"--size", "0x960"},
        {"--size", "540x960x2"},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--now", "tomorrow"},
        {"--screenshot-at", "x"},
        {"--screenshot-at", "1.5:"},
        {"--screenshot-at", "-1:a.png"},
        {"--no-such-option"},
        {"--script", "/no/such/file"},
        // Numbers that are not finite, or so large that the run would never end.
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "1e99"},
        {"--seconds", "0"},
        {"--frames", "99999999999999999999"},
        {"--frames", "-3"},
        {"--max-fps", "-1"},
        {"--max-fps", "1001"},
        {"--max-fps", "30.5"},
        {"--screenshot-at", "nan:x.png"},
        {"--screenshot-at", "1e99:x.png"},
        // Dates the device clock cannot hold.
        {"--now", "1677-12-31T23:59:59Z"},
        {"--now", "2262-01-01T00:00:00Z"},
        {"--now", "0001-01-01T00:00:00"},
        // An empty folder would mean the user's own.
        {"--data-dir", ""},
        {"--seed", "x"},
        {"--headless", "stray"},
        // Only regular files are read: a FIFO with no writer would block, a device never ends.
        {"--script", fifo.string()},
        {"--settings", fifo.string()},
        {"--script", "/dev/zero"},
        {"--settings", "/tmp"},
    };
    for (const auto& words : bad) {
        auto parsed = Parse(words);
        ASSERT_TRUE(std::holds_alternative<app::ExitNow>(parsed)) << words[0];
        EXPECT_EQ(std::get<app::ExitNow>(parsed).code, 2) << words[0] << " " << words.back();
    }
    std::filesystem::remove(fifo);
    for (const char* word : {"--help", "--version"}) {
        auto parsed = Parse({word});
        ASSERT_TRUE(std::holds_alternative<app::ExitNow>(parsed)) << word;
        EXPECT_EQ(std::get<app::ExitNow>(parsed).code, 0) << word;
    }
}

TEST(Options, DateTimes) {
    // 2024 is a leap year, so this day exists; the same day of 2023 is refused below.
    EXPECT_EQ(app::ParseDateTime("2024-02-29T23:59:59Z"),
              sys_days(2024y / February / 29) + 23h + 59min + 59s);
    // A space may stand in place of the T.
    EXPECT_EQ(app::ParseDateTime("2027-01-05 08:00:00Z"), sys_days(2027y / January / 5) + 8h);
    // Refused are a day, a month and an hour out of range, a date without a time, an offset other
    // than Z, and an empty text.
    for (const char* bad : {"2023-02-29T00:00:00Z", "2027-13-01T00:00:00", "2027-01-05T24:00:00",
                            "2027-01-05", "2027-01-05T08:00:00+09:00", ""}) {
        EXPECT_FALSE(app::ParseDateTime(bad)) << bad;
    }
    // The edges of the years the device clock holds, and the second before 1970 that mktime answers -1 for.
    EXPECT_EQ(app::ParseDateTime("1678-01-01T00:00:00Z"), sys_days(1678y / January / 1));
    EXPECT_EQ(app::ParseDateTime("2261-12-31T23:59:59Z"),
              sys_days(2261y / December / 31) + 23h + 59min + 59s);
    // Without the Z the time is local, so the exact moment depends on the machine's zone and the
    // test asks just for a value.
    EXPECT_TRUE(app::ParseDateTime("1969-12-31T23:59:59"));
    // A day inside the lower edge, so that the zone's offset from UTC, which is less than a day,
    // cannot push the time out of the range.
    EXPECT_TRUE(app::ParseDateTime("1678-01-02T00:00:00"));
    // Local times go through the system's time zone: a day later is 24 hours later away from DST changes.
    auto a = app::ParseDateTime("2027-01-05T08:00:00");
    auto b = app::ParseDateTime("2027-01-06T08:00:00");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*b - *a, hours(24));
}

TEST(Options, CutoutMarginsAreFourPixelCounts) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"80,40,0,0", true},  {"0,0,0,0", true},  {"80,40,0", false}, {"80,40,0,0,1", false},
        {"80,-4,0,0", false}, {"a,b,c,d", false}, {"", false},        {"80,40,0,2001", false}};
    for (const Case& c : cases) {
        // A fresh object for the row, so the margins of an accepted one cannot show up in the
        // check of a refused one.
        app::Options read;
        EXPECT_EQ(app::ParseCutout(c.text, read), c.ok) << c.text;
        if (!c.ok) {
            // The row "80,40,0,2001" shows this best: its first number is good, yet the top margin
            // must stay 0 and not become 80, so nothing may be stored before all four have passed.
            EXPECT_EQ(read.cutoutTop, 0.0f) << "a bad value changes nothing: " << c.text;
        }
    }
    // Four different numbers, so that two swapped margins would show. The order is top, bottom,
    // left, right.
    auto parsed = Parse({"--cutout", "80,40,10,20"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(parsed));
    const auto& options = std::get<app::Options>(parsed);
    EXPECT_EQ(options.cutoutTop, 80.0f);
    EXPECT_EQ(options.cutoutBottom, 40.0f);
    EXPECT_EQ(options.cutoutLeft, 10.0f);
    EXPECT_EQ(options.cutoutRight, 20.0f);
}

} // namespace
