/*
 * Checks that ReadInputFile gives a file's whole content as a string when it fits the byte limit,
 * and an InputFileError otherwise. The refusals covered are a file over the limit, an endless
 * device, a missing path, a folder and a FIFO without a writer. Names in the temporary folder
 * carry the process id, so test processes running at once do not share a file.
 */
#include "platform/settings/InputFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(InputFile, ReadsUpToTheLimitAndRefusesMore) {
    const fs::path file = fs::temp_directory_path() / ("nerilo-input-" + std::to_string(::getpid()));
    const std::string text(1000, 'x');
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(std::get<std::string>(platform::ReadInputFile(file, 1000)), text);
    EXPECT_TRUE(std::holds_alternative<platform::InputFileError>(platform::ReadInputFile(file, 999)));
    // Opening for output truncates the file, so zero bytes now meet a limit of 0: that is an empty
    // string, not an error.
    std::ofstream(file, std::ios::binary).close();
    EXPECT_EQ(std::get<std::string>(platform::ReadInputFile(file, 0)), "");
    fs::remove(file);

    // An endless device is refused, not read for ever.
    const auto endless = platform::ReadInputFile("/dev/zero");
    ASSERT_TRUE(std::holds_alternative<platform::InputFileError>(endless));
    EXPECT_NE(std::get<platform::InputFileError>(endless).message.find("/dev/zero"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<platform::InputFileError>(platform::ReadInputFile("/no/such/file")));
    EXPECT_TRUE(
        std::holds_alternative<platform::InputFileError>(platform::ReadInputFile(fs::temp_directory_path())));
}

TEST(InputFile, AFifoWithNoWriterIsRefusedWithoutWaiting) {
    const fs::path fifo = fs::temp_directory_path() / ("nerilo-input-fifo-" + std::to_string(::getpid()));
    // mkfifo fails on a name that exists, so a leftover goes first.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Run apart, so that a read that blocks fails the test instead of hanging it.
    auto read = std::async(std::launch::async, [&fifo] { return platform::ReadInputFile(fifo); });
    const bool returned = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A future from std::async waits for its thread when destroyed, so a read still blocked would
    // hang the failing test on its way out.
    if (!returned) {
        // Lets the blocked open go, so the test ends.
        std::ofstream(fifo) << "";
    }
    ASSERT_TRUE(returned) << "the read waited for a writer";
    const auto result = read.get();
    ASSERT_TRUE(std::holds_alternative<platform::InputFileError>(result));
    EXPECT_NE(std::get<platform::InputFileError>(result).message.find("not a regular file"),
              std::string::npos);
    fs::remove(fifo);
}

} // namespace
