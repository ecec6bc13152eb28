#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The folder that holds the save file and everything else the app writes about the user.
class DataFolder {
public:
    /// The folder in force (set by the app at start; tests point it at a temporary folder).
    static const std::filesystem::path& path() { return _path; }
    static void Set(std::filesystem::path path) { _path = std::move(path); }

    /// $XDG_DATA_HOME/nerilo, else ~/.local/share/nerilo, else ./nerilo-data.
    static std::filesystem::path Default();
    /// Makes sure `folder` exists and is a folder; returns an error text otherwise.
    static std::optional<std::string> Prepare(const std::filesystem::path& folder);

private:
    static inline std::filesystem::path _path = ".";
};

} // namespace platform
