#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace platform {

/// The most a settings file or a script may hold: far more than any real one, little enough that a device
/// or a huge file given by mistake is refused at once instead of read for ever.
inline constexpr std::size_t MAX_INPUT_FILE_BYTES = 4 << 20;

/// Why an input file was not read: a text naming the file, for the user.
struct InputFileError {
    std::string message;
};

/// The whole contents of the regular file at `path`, or an error when it cannot be read, is anything but
/// a regular file (a FIFO, a device, a folder) or holds more than `maxBytes` bytes. Never blocks waiting
/// for a writer, and reads little more than `maxBytes` bytes.
[[nodiscard]] std::variant<std::string, InputFileError>
ReadInputFile(const std::filesystem::path& path, std::size_t maxBytes = MAX_INPUT_FILE_BYTES);

} // namespace platform
