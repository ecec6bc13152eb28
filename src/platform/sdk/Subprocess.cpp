/*
 * Starts a program with posix_spawnp, collects what it prints through a pipe, and reports its exit
 * code or a text saying why there is none. The steps lean on each other: the child gets the write
 * end of the pipe, the parent closes its own copy, reads until the output ends or the deadline
 * passes, then waits for the exit under the same deadline. IsProgramAvailable is independent of
 * this and searches PATH without starting anything.
 */
#include "platform/sdk/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t MAX_OUTPUT = 64 * 1024;

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &_actions; }

private:
    posix_spawn_file_actions_t _actions;
};

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    ProgramResult result;
    if (argv.empty() || argv.front().empty()) {
        result.error = "no program to run";
        return result;
    }
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the started program; the copy that adddup2 makes as
    // descriptor 1 loses the flag, so only that one survives the exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The argument array of an exec call ends with a null pointer; the strings themselves stay
    // owned by argv.
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ);
    // The parent's copy of the write end has to go, or read would never report the end of the
    // output after the program exits.
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        result.error = argv.front() + ": " + std::strerror(spawnError);
        return result;
    }

    // Read the output until the program closes it or the time is up, then collect its status.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // The cast to whole milliseconds rounds down, so a remainder under 1 ms counts as time up.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd entry{pipeEnds[0], POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            // Zero means the time ran out. A failure of poll leaves timedOut false, so the program
            // still gets the rest of its time in the wait below.
            timedOut = ready == 0;
            break;
        }
        ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // Reading goes on once the limit is reached and the surplus is dropped; otherwise the
        // program would block on a full pipe.
        if (result.output.size() < MAX_OUTPUT) {
            result.output.append(buffer, static_cast<size_t>(std::min<ssize_t>(got, MAX_OUTPUT)));
        }
    }
    close(pipeEnds[0]);

    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno == EINTR) {
            continue;
        }
        // With a timeout of 500 ms and output closed after 120 ms, this checks about every 2 ms
        // for the remaining 380 ms.
        if (done == 0 && !timedOut && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Still running past its time (or it closed its output early and kept going): end it.
        kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise stay behind as a zombie.
        waitpid(pid, &status, 0);
        result.error = argv.front() + ": did not finish within " + std::to_string(timeout.count()) + " ms";
        return result;
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.error = argv.front() + ": ended by a signal";
    }
    return result;
}

bool IsProgramAvailable(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // An empty entry is skipped: "/usr/bin::/bin" tries /usr/bin and then /bin.
        if (!folder.empty() && access((std::string(folder) + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        folders.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace platform
