#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// Copies the save file `from` to `to` as one consistent snapshot (SQLite's online backup), reading
/// `from` through a read-only connection: the file is never written, and a process saving into it at the
/// same time is waited for, briefly, rather than disturbed. A missing `from` copies nothing. Returns an
/// error text when the file cannot be read or the copy written.
std::optional<std::string> CopySaveSnapshot(const std::filesystem::path& from,
                                            const std::filesystem::path& to);

} // namespace platform
