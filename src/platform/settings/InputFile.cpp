#include "platform/settings/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return _fd; }

private:
    int _fd;
};

InputFileError CannotRead(const std::filesystem::path& path, int error) {
    return InputFileError{"cannot read " + path.string() + ": " + std::strerror(error)};
}

} // namespace

std::variant<std::string, InputFileError> ReadInputFile(const std::filesystem::path& path,
                                                        std::size_t maxBytes) {
    // Opening without blocking and looking at what was opened: a FIFO with no writer would hold a blocking
    // open for ever, and a path swapped after an earlier look is caught here, on the descriptor itself.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return CannotRead(path, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return CannotRead(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return InputFileError{path.string() +
                              " is not a regular file; only a file is read as settings or a script"};
    }
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= maxBytes) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return CannotRead(path, errno);
        }
        if (count == 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
    if (text.size() > maxBytes) {
        return InputFileError{path.string() + " holds more than " + std::to_string(maxBytes) +
                              " bytes; no settings file or script is that long"};
    }
    return text;
}

} // namespace platform
