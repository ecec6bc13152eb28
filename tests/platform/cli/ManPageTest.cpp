/*
 * Builds small CLI11 apps, renders them as roff manual pages and compares exact pieces of the
 * text. Text() gives both tests the same page details, with a leading dot and a backslash in the
 * description because roff gives both a meaning. The second test goes through the command-line
 * flag instead and holds what it prints against a direct call.
 */
#include "platform/cli/ManPage.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

namespace {

platform::ManPageText Text() {
    return {.name = "tool",
            .section = 8,
            .version = "1.2.3",
            .summary = "does a thing",
            .description = {".dot first", "a \\ back-slash"},
            .sections = {{"Files", {"/etc/tool"}}}};
}

TEST(ManPage, ListsEachVisibleOptionWithItsTypeDefaultAndRequirement) {
    CLI::App app{"tool"};
    std::string data;
    int threads = 64;
    bool verbose = false;
    app.add_option("--data", data, "folder of the store")->required();
    app.add_option("-t,--threads", threads, "connections at once")->capture_default_str();
    app.add_flag("--verbose", verbose, "say more");
    app.add_flag("--secret", verbose, "not for users")->group("");
    const std::string page = platform::ManPage(app, Text());

    // rfind with start position 0 can match only at the very beginning, so this header must open
    // the page.
    EXPECT_EQ(page.rfind(".TH TOOL 8 \"\" \"tool 1.2.3\"\n.SH NAME\ntool \\- does a thing\n", 0), 0u) << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-data\\fR \\fITEXT\\fR\nfolder of the store (required)\n"),
              std::string::npos)
        << page;
    EXPECT_NE(
        page.find(
            ".TP\n\\fB\\-t\\fR, \\fB\\-\\-threads\\fR \\fIINT\\fR\nconnections at once (default: 64)\n"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-verbose\\fR\nsay more\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("secret"), std::string::npos);
    // Text never becomes a roff request or escape.
    EXPECT_NE(page.find("\n\\&.dot first\n.PP\na \\e back\\-slash\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH FILES\n/etc/tool\n"), std::string::npos) << page;
}

TEST(ManPage, TheFlagPrintsThePageEvenWhenRequiredOptionsAreMissing) {
    CLI::App app{"tool"};
    std::string data;
    app.add_option("--data", data, "folder of the store")->required();
    platform::AddManPageFlag(app, Text());
    testing::internal::CaptureStdout();
    // Stays -1 if parse does not throw, so a flag that fails to end the parsing is caught too.
    int code = -1;
    try {
        app.parse(std::vector<std::string>{"--man-page"});
    } catch (const CLI::ParseError& error) {
        code = app.exit(error);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    // The app holds the flag by now, so equal texts alone would not show that the page leaves it
    // out; the next check does, with the hyphen escaped as the page writes it.
    EXPECT_EQ(printed, platform::ManPage(app, Text()));
    EXPECT_EQ(printed.find("man\\-page"), std::string::npos);
}

} // namespace
