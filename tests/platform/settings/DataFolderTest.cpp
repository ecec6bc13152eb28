/*
 * Prepares and claims data folders, where an empty optional means success and a filled one carries
 * the problem. A claim belongs to a process, so the second test forks children and gets their
 * results back through exit codes and a pipe.
 */
#include "platform/settings/DataFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::DataFolder;

TEST(DataFolder, PreparesAFolderAndRefusesAFile) {
    fs::path root = fs::temp_directory_path() / ("nerilo-data-test-" + std::to_string(::getpid()));
    EXPECT_FALSE(DataFolder::Prepare(root / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    std::ofstream(root / "file") << "x";
    EXPECT_TRUE(DataFolder::Prepare(root / "file"));
    const std::optional<DataFolder::Error> claim = DataFolder::Claim(root / "file");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->problem, DataFolder::Problem::Unusable);
    fs::remove_all(root);
}

// One process holds a folder until it ends; another is told which process holds it.
TEST(DataFolder, AClaimedFolderIsRefusedToAnotherProcessUntilItEnds) {
    const fs::path folder = fs::temp_directory_path() / ("nerilo-claim-test-" + std::to_string(::getpid()));
    ASSERT_FALSE(DataFolder::Claim(folder));
    EXPECT_FALSE(DataFolder::Claim(folder)) << "this process holds it already";
    const auto claimInChild = [&folder] {
        // The child leaves through _exit on each path, so it does not run the rest of the test or
        // the parent's exit handlers.
        const pid_t child = fork();
        if (child == 0) {
            const std::optional<DataFolder::Error> error = DataFolder::Claim(folder);
            const bool inUse =
                error && error->problem == DataFolder::Problem::InUse &&
                error->message.find("process " + std::to_string(getppid())) != std::string::npos;
            // 0 means the claim succeeded, 3 that it was refused as in use with the parent's id in
            // the message, 1 any other refusal. The parent turns a child that did not exit
            // normally into -1.
            _exit(!error ? 0 : (inUse ? 3 : 1));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(claimInChild(), 3) << "in use, and the message names this process";

    // A second folder, claimed by a child that is killed: the claim dies with it.
    const fs::path other = folder / "other";
    int claimed[2];
    ASSERT_EQ(pipe(claimed), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // The byte is written after the claim, so the parent's blocking read doubles as the signal
        // that the folder is held. pause then keeps the holder alive until it is killed.
        const bool ok = !DataFolder::Claim(other);
        (void)!write(claimed[1], &ok, 1);
        pause();
        _exit(0);
    }
    bool ok = false;
    ASSERT_EQ(read(claimed[0], &ok, 1), 1);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(DataFolder::Claim(other)) << "held by the child";
    kill(holder, SIGKILL);
    // kill only sends the signal; waiting makes sure the process has ended before the folder is
    // claimed again.
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(DataFolder::Claim(other)) << "free once the child is gone";
    fs::remove_all(folder);
}

} // namespace
