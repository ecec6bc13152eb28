/*
 * Answers GET requests for the files of one folder, reading each from disk when it is asked for.
 * Handle takes the name from the request path, lets IsFileName reject anything but the strict
 * form, and then has ReadFile load the file under a size cap chosen by its extension. Each way the
 * read can end is mapped to one HTTP answer.
 */
#include "HouseAds.h"

#include "ErrorAnswer.h"
#include "platform/sdk/ServicesProtocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

namespace services = platform::services;
namespace protocol = platform::server_file;

constexpr std::string_view PNG = ".png";
constexpr std::string_view JSON = ".json";

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads a regular file of at most `cap` bytes; a link is not followed.
enum class Read { Done, Missing, TooLarge, Failed };
// The type and size are checked on the open descriptor rather than on the path, so they belong to
// the very file that is then read. On TooLarge or Failed, `bytes` may hold part of the file and
// must not be used.
Read ReadFile(const std::filesystem::path& path, std::size_t cap, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link, so a
        // link looks like a file that is not there.
        return (errno == ENOENT || errno == ELOOP) ? Read::Missing : Read::Failed;
    }
    struct stat info {};
    Read outcome = Read::Done;
    if (::fstat(fd, &info) != 0) {
        outcome = Read::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        outcome = Read::Missing;
    } else if (static_cast<std::size_t>(info.st_size) > cap) {
        outcome = Read::TooLarge;
    } else {
        // One byte more than the cap is asked for, so that a file that grew since fstat is seen.
        bytes.resize(cap + 1);
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                outcome = count < 0 ? Read::Failed : Read::Done;
                break;
            }
            filled += static_cast<std::size_t>(count);
        }
        bytes.resize(filled);
        // With a cap of 10 the buffer holds 11 bytes: a file of 10 ends at a read of 0 with
        // `filled` at 10, one that grew fills all 11 and is refused.
        if (filled > cap) {
            outcome = Read::TooLarge;
        }
    }
    ::close(fd);
    return outcome;
}

} // namespace

std::optional<HouseAds> HouseAds::Open(const std::filesystem::path& folder, std::string& error) {
    std::error_code failed;
    if (!std::filesystem::is_directory(folder, failed)) {
        error = "the ads folder " + folder.string() + " is not a folder";
        return std::nullopt;
    }
    return HouseAds(folder);
}

bool HouseAds::IsFileName(std::string_view name) {
    // "coin.png" gives an extension of 4 and the stem "coin"; "a.b.png" leaves "a.b", whose dot
    // the loop below refuses.
    const std::size_t extension = EndsWith(name, PNG) ? PNG.size() : EndsWith(name, JSON) ? JSON.size() : 0;
    const std::string_view stem = name.substr(0, name.size() - extension);
    if (extension == 0 || stem.empty() || stem.size() > services::MAX_AD_FILE_NAME_LENGTH) {
        return false;
    }
    for (const char c : stem) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

void HouseAds::Handle(const httplib::Request& request, httplib::Response& response) const {
    if (request.method != "GET") {
        return Refuse(response, 405, protocol::BAD_REQUEST);
    }
    const std::string_view path = request.path;
    // The min keeps substr from throwing when the path is shorter than the prefix; the name is
    // then empty and fails the check.
    const std::string_view name = path.substr(std::min(path.size(), services::AD_FILES_PREFIX.size() + 1));
    if (!IsFileName(name)) {
        return Answer(response, 404, protocol::NOT_FOUND, "The server has no such ad file");
    }
    const bool manifest = EndsWith(name, JSON);
    std::string bytes;
    // The checked name holds no slash, so joining it stays directly inside the folder; an absolute
    // name would have replaced the folder.
    switch (ReadFile(_folder / name,
                     manifest ? services::MAX_AD_MANIFEST_BYTES : services::MAX_AD_PICTURE_BYTES, bytes)) {
    case Read::Done:
        response.status = 200;
        response.set_header("Cache-Control", "no-cache");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(std::move(bytes), manifest ? "application/json" : "image/png");
        return;
    case Read::Missing:
        return Answer(response, 404, protocol::NOT_FOUND, "The server has no such ad file");
    // An oversized file is the server's own fault and not the request's, hence 500 and not 413.
    case Read::TooLarge:
        return Answer(response, 500, protocol::SERVER_FAILED, "The server's ad file is larger than allowed");
    case Read::Failed:
        break;
    }
    Answer(response, 500, protocol::SERVER_FAILED, "The server could not read its ad file");
}

} // namespace backup
