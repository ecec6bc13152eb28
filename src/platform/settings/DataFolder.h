#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The folder that holds the save file and everything else the app writes about the user.
class DataFolder {
public:
    /// Why a folder cannot be claimed.
    enum class Problem {
        Unusable, ///< it cannot be made, is not a folder, or cannot be written
        InUse,    ///< another process has claimed it and still runs
    };
    struct Error {
        Problem problem = Problem::Unusable;
        std::string message;
    };

    /// File that marks a folder as claimed; it holds the claiming process's id.
    static constexpr std::string_view LOCK_FILE_NAME = "nerilo.lock";

    /// The folder in force (set by the app at start; tests point it at a temporary folder).
    static const std::filesystem::path& path() { return _path; }
    static void Set(std::filesystem::path path) { _path = std::move(path); }

    /// $XDG_DATA_HOME/nerilo, else ~/.local/share/nerilo, else ./nerilo-data.
    static std::filesystem::path Default();
    /// Makes sure `folder` exists and is a folder; returns an error text otherwise.
    static std::optional<std::string> Prepare(const std::filesystem::path& folder);
    /// Prepares `folder`, checks that it can be written, and claims it for this process until the process
    /// ends, so that a second process on the same folder is told so instead of saving beside this one.
    /// Claiming a folder this process holds already succeeds. The claim is an advisory lock on
    /// LOCK_FILE_NAME, which the system drops when the process ends however it ends.
    static std::optional<Error> Claim(const std::filesystem::path& folder);

private:
    static inline std::filesystem::path _path = ".";
};

} // namespace platform
