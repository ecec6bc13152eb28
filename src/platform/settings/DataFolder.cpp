#include "platform/settings/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace platform {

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

} // namespace platform
