/*
 * Checks that reading a file gives either its bytes or an error, with the size limit as the border
 * between them.
 */
#include "platform/settings/InputFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(InputFile, ReadsUpToTheLimitAndRefusesMore) {
    const fs::path file = fs::temp_directory_path() / ("nerilo-input-" + std::to_string(::getpid()));
    const std::string text(1000, 'x');
    std::ofstream(file, std::ios::binary) << text;
    // The limit is inclusive: 1000 bytes pass with a limit of 1000 and are refused with 999.
    EXPECT_EQ(std::get<std::string>(platform::ReadInputFile(file, 1000)), text);
    EXPECT_TRUE(std::holds_alternative<platform::InputFileError>(platform::ReadInputFile(file, 999)));
    std::ofstream(file, std::ios::binary).close();
    // An empty file is a success with an empty string, even when the limit is 0.
    EXPECT_EQ(std::get<std::string>(platform::ReadInputFile(file, 0)), "");
    fs::remove(file);

    // An endless device is refused after the limit, not read for ever.
    const auto endless = platform::ReadInputFile("/dev/zero");
    ASSERT_TRUE(std::holds_alternative<platform::InputFileError>(endless));
    EXPECT_NE(std::get<platform::InputFileError>(endless).message.find("/dev/zero"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<platform::InputFileError>(platform::ReadInputFile("/no/such/file")));
    // A directory exists but has no bytes to read, so it must give an error and not an empty
    // string.
    EXPECT_TRUE(
        std::holds_alternative<platform::InputFileError>(platform::ReadInputFile(fs::temp_directory_path())));
}

} // namespace
