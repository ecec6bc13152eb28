/*
 * Checks the options that turn the app into a screensaver, the host window they pick, and the
 * manual page. The window id can come from an option or from the XSCREENSAVER_WINDOW variable, so
 * Parse sets or removes that variable around the call to ParseOptions. Accepted lines are judged
 * by the resulting options, refused ones by a non-zero exit code and a message on stderr. The
 * manual page is compared with the help text, both captured from stdout.
 */
#include "app/Options.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// A null hostVariable means that the variable is not set at all. It is removed beforehand in that
// case, as the tests may themselves run where it is set, and removed again afterwards so that no
// later test sees it.
std::variant<app::Options, app::ExitNow> Parse(std::vector<std::string> words, const char* hostVariable) {
    if (hostVariable != nullptr) {
        setenv("XSCREENSAVER_WINDOW", hostVariable, 1);
    } else {
        unsetenv("XSCREENSAVER_WINDOW");
    }
    words.insert(words.begin(), "nerilo");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    auto parsed = app::ParseOptions(static_cast<int>(argv.size()), argv.data());
    unsetenv("XSCREENSAVER_WINDOW");
    return parsed;
}

// One row: the words and the variable go in, the other three fields are the expected result. An
// empty hostWindow means that no window id was given, which is separate from asking for the root
// window.
struct ScreensaverCase {
    std::vector<std::string> words;
    const char* hostVariable;
    bool screensaver;
    std::optional<unsigned long> hostWindow;
    bool rootWindow;
};

TEST(ScreensaverOptions, XScreenSaverConventionsPickTheWindowToDrawInto) {
    // Ids may be decimal or hexadecimal: "0x2a" is 42. One dash or two makes no difference for
    // root and window-id, and either option makes the run a screensaver without --screensaver.
    // With -root and the variable together, both the id and the root flag are set.
    const std::vector<ScreensaverCase> cases = {
        {{}, nullptr, false, std::nullopt, false},
        // A variable left in the environment does not turn the app into a screensaver.
        {{}, "0x2a", false, std::nullopt, false},
        {{"--screensaver"}, nullptr, true, std::nullopt, false},
        {{"-root"}, nullptr, true, std::nullopt, true},
        {{"--root"}, nullptr, true, std::nullopt, true},
        {{"-root"}, "0x2a", true, 0x2a, true},
        {{"--screensaver"}, "4194311", true, 4194311, false},
        {{"-window-id", "0x1c00007"}, nullptr, true, 0x1c00007, false},
        {{"--window-id", "46137351"}, nullptr, true, 46137351, false},
        // An explicit window wins over the environment.
        {{"-root", "-window-id", "0x1c00007"}, "0x2a", true, 0x1c00007, true},
    };
    for (const ScreensaverCase& c : cases) {
        auto parsed = Parse(c.words, c.hostVariable);
        ASSERT_TRUE(std::holds_alternative<app::Options>(parsed)) << testing::PrintToString(c.words);
        const auto& options = std::get<app::Options>(parsed);
        EXPECT_EQ(options.screensaver, c.screensaver) << testing::PrintToString(c.words);
        EXPECT_EQ(options.hostWindow, c.hostWindow) << testing::PrintToString(c.words);
        EXPECT_EQ(options.rootWindow, c.rootWindow) << testing::PrintToString(c.words);
        // No row passes --sound, so sound stays off in all of them, the plain start included.
        EXPECT_FALSE(options.sound);
    }
    auto withSound = Parse({"--screensaver", "--sound"}, nullptr);
    ASSERT_TRUE(std::holds_alternative<app::Options>(withSound));
    EXPECT_TRUE(std::get<app::Options>(withSound).sound);
}

TEST(ScreensaverOptions, BadWindowIdsAndAStraySoundAreRefused) {
    // Refused as ids are text, zero, a bare 0x prefix and digits followed by letters. The variable
    // is held to the same rule once -root makes it count. --sound is refused when it stands alone,
    // though it is accepted next to --screensaver above.
    const std::vector<std::pair<std::vector<std::string>, const char*>> bad = {
        {{"--window-id", "zz"}, nullptr},    {{"--window-id", "0"}, nullptr}, {{"-window-id", "0x"}, nullptr},
        {{"--window-id", "12abc"}, nullptr}, {{"-root"}, "not-a-window"},     {{"--sound"}, nullptr},
    };
    for (const auto& [words, variable] : bad) {
        testing::internal::CaptureStderr();
        auto parsed = Parse(words, variable);
        // Ends the capture before the checks and before the next round starts another, as gtest
        // allows one stderr capture at a time.
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(std::holds_alternative<app::ExitNow>(parsed)) << testing::PrintToString(words);
        EXPECT_NE(std::get<app::ExitNow>(parsed).code, 0) << testing::PrintToString(words);
        EXPECT_FALSE(said.empty());
    }
}

TEST(ScreensaverOptions, TheManualPageListsTheOptionsOfHelp) {
    testing::internal::CaptureStdout();
    auto help = Parse({"--help"}, nullptr);
    const std::string helpText = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    auto manual = Parse({"--man-page"}, nullptr);
    const std::string page = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<app::ExitNow>(manual));
    EXPECT_EQ(std::get<app::ExitNow>(manual).code, 0);
    // The page has to begin with the roff title line, which puts it in section 6 of the manual.
    EXPECT_EQ(page.rfind(".TH NERILO 6 ", 0), 0u) << page.substr(0, 80);
    // Every option --help shows is in the page (roff writes each hyphen as \-), and the flag that
    // writes the page is in neither.
    for (const char* option :
         {"headless", "screenshot-at", "data-dir", "screensaver", "window-id", "sound"}) {
        EXPECT_NE(helpText.find(std::string("--") + option), std::string::npos) << option;
        std::string escaped = "\\fB\\-\\-";
        // Spells the name as the page does: screenshot-at becomes \fB\-\-screenshot\-at, and the
        // \fR added in the search marks its end, so a longer option that begins the same way does
        // not match.
        for (const char* c = option; *c != '\0'; ++c) {
            escaped += *c == '-' ? std::string("\\-") : std::string(1, *c);
        }
        EXPECT_NE(page.find(escaped + "\\fR"), std::string::npos) << option;
    }
    EXPECT_EQ(helpText.find("man-page"), std::string::npos);
    EXPECT_EQ(page.find("man\\-page"), std::string::npos);
}

} // namespace
