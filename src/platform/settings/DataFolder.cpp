#include "platform/settings/DataFolder.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// The folders this process has claimed. Their lock files stay open, and locked, for its lifetime. A
// child made by fork inherits the list but is a process of its own, so each claim names its process.
std::map<std::filesystem::path, pid_t>& Claimed() {
    static std::map<std::filesystem::path, pid_t> claimed;
    return claimed;
}

// The process id written in a lock file, as text, or "another process" when it cannot be read.
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t length = pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (length > 0) {
        auto [end, error] = std::from_chars(text, text + length, pid);
        if (error == std::errc() && pid > 0) {
            return "process " + std::to_string(pid);
        }
    }
    return "another process";
}

} // namespace

std::filesystem::path DataFolder::Default() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome == '/') {
        return std::filesystem::path(dataHome) / "nerilo";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "nerilo";
    }
    return std::filesystem::current_path() / "nerilo-data";
}

std::optional<std::string> DataFolder::Prepare(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        return "cannot use the data folder " + folder.string() + (error ? ": " + error.message() : "");
    }
    return std::nullopt;
}

std::optional<DataFolder::Error> DataFolder::Claim(const std::filesystem::path& folder) {
    if (std::optional<std::string> error = Prepare(folder)) {
        return Error{Problem::Unusable, *error};
    }
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    const std::filesystem::path key = error ? folder : canonical;
    if (const auto claimed = Claimed().find(key); claimed != Claimed().end() && claimed->second == getpid()) {
        return std::nullopt;
    }
    const std::filesystem::path lockFile = folder / LOCK_FILE_NAME;
    // Creating the lock file is also the test that the folder can be written at all.
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Error{Problem::Unusable,
                     "cannot write in the data folder " + folder.string() + ": " + std::strerror(errno)};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        std::string message =
            reason == EWOULDBLOCK
                ? "the data folder " + folder.string() + " is in use by " + Holder(fd) +
                      " (another Nerilo); close it first or choose another --data-dir"
                : "cannot lock the data folder " + folder.string() + ": " + std::strerror(reason);
        close(fd);
        return Error{reason == EWOULDBLOCK ? Problem::InUse : Problem::Unusable, std::move(message)};
    }
    const std::string pid = std::to_string(getpid());
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int reason = errno;
        close(fd);
        return Error{Problem::Unusable,
                     "cannot write in the data folder " + folder.string() + ": " + std::strerror(reason)};
    }
    Claimed()[key] = getpid();
    return std::nullopt;
}

} // namespace platform
