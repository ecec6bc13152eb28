// Whole-app runs with the same seed in virtual time go the same way every time: the same log and the same
// picture, however the machine schedules the workers that ask the servers. The runs are separate
// processes started at the same time, one of them held to a single core.
#include "platform/sdk/ServicesServer.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using services_testing::Folder;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One app process on a fresh data folder of its own, its log (stderr) and output (stdout) kept as files.
// Held to one core, its workers take turns with its main thread, so their answers come at other points of
// the frame loop than with many cores.
class AppRun {
public:
    AppRun(const fs::path& folder, const std::vector<std::string>& extra, bool oneCore) : _folder(folder) {
        Start(extra, oneCore);
    }

    // Waits for the app to end; true when it ended with 0.
    bool Finish() {
        int status = -1;
        if (_pid < 0) {
            return false;
        }
        EXPECT_EQ(waitpid(_pid, &status, 0), _pid);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The texts with the run's folder named "RUN", the one thing that is meant to differ.
    [[nodiscard]] std::string log() const { return WithoutFolder(ReadAll(_folder / "log.txt")); }
    [[nodiscard]] std::string output() const { return WithoutFolder(ReadAll(_folder / "out.txt")); }
    [[nodiscard]] std::string picture() const { return ReadAll(_folder / "last.png"); }

private:
    void Start(const std::vector<std::string>& extra, bool oneCore) {
        const fs::path& folder = _folder;
        fs::create_directories(folder / "data");
        std::vector<std::string> args = {NERILO_APP,
                                         "--headless",
                                         "--virtual-time",
                                         "--seed",
                                         "2",
                                         "--now",
                                         "2027-01-05T08:00:00",
                                         "--seconds",
                                         "8",
                                         "--data-dir",
                                         (folder / "data").string(),
                                         "--screenshot",
                                         (folder / "last.png").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const std::string out = (folder / "out.txt").string();
        const std::string log = (folder / "log.txt").string();
        cpu_set_t cores;
        CPU_ZERO(&cores);
        ASSERT_EQ(sched_getaffinity(0, sizeof(cores), &cores), 0);
        if (oneCore) {
            int first = 0;
            while (!CPU_ISSET(first, &cores)) {
                ++first;
            }
            CPU_ZERO(&cores);
            CPU_SET(first, &cores);
        }
        // Only system calls between fork and exec: the test's server runs threads.
        _pid = fork();
        ASSERT_GE(_pid, 0);
        if (_pid == 0) {
            const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (outFile < 0 || logFile < 0 || dup2(outFile, 1) < 0 || dup2(logFile, 2) < 0 ||
                sched_setaffinity(0, sizeof(cores), &cores) != 0) {
                _exit(120);
            }
            execv(NERILO_APP, argv.data());
            _exit(121);
        }
    }

    [[nodiscard]] std::string WithoutFolder(std::string text) const {
        const std::string folder = _folder.string();
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            text.replace(at, folder.size(), "RUN");
        }
        return text;
    }

    fs::path _folder;
    pid_t _pid = -1;
};

void ExpectTwoRunsAlike(const Folder& folder, const std::vector<std::string>& extra) {
    AppRun first(folder.path() / "first", extra, true);
    AppRun second(folder.path() / "second", extra, false);
    ASSERT_TRUE(first.Finish()) << first.log();
    ASSERT_TRUE(second.Finish()) << second.log();
    EXPECT_FALSE(first.picture().empty());
    EXPECT_TRUE(first.picture() == second.picture()) << "the last frames differ";
    EXPECT_EQ(first.log(), second.log());
    EXPECT_EQ(first.output(), second.output());
}

// The compiled-in settings: no server answers (the clock's hosts cannot be reached from here), yet the
// attempts fail on the same frames.
TEST(SeededRunTest, TwoRunsWithoutServersGiveTheSameLogAndPicture) {
    Folder folder;
    ExpectTwoRunsAlike(folder, {});
}

// The services' server on loopback answers the remote settings, the ads and the analytics.
TEST(SeededRunTest, TwoRunsAgainstALoopbackServerGiveTheSameLogAndPicture) {
    services_testing::ServicesServer server(R"({"RewardMax": 3})");
    Folder folder;
    const fs::path settings = folder.Write(
        "settings.json", R"({"remoteSettingsUrl": ")" + server.url() + R"(", "adServerUrl": ")" +
                             server.url() + R"(", "analyticsUrl": ")" + server.url() +
                             R"(", "backupApiKey": ")" + backup::testing::TEST_API_KEY + R"("})");
    ExpectTwoRunsAlike(folder, {"--settings", settings.string()});
}

} // namespace
