/*
 * Reads a file into a string in chunks of 64 KiB and gives up once it exceeds the limit.
 */
#include "platform/settings/InputFile.h"

#include <fstream>

namespace platform {

std::variant<std::string, InputFileError> ReadInputFile(const std::filesystem::path& path,
                                                        std::size_t maxBytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return InputFileError{"cannot read " + path.string()};
    }
    std::string text;
    char chunk[64 * 1024];
    // A size equal to the limit still allows one more read, which tells a file of exactly 4 MiB
    // from a longer one: at most 65 chunks.
    while (text.size() <= maxBytes && file.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        return InputFileError{"cannot read " + path.string()};
    }
    if (text.size() > maxBytes) {
        return InputFileError{path.string() + " holds more than " + std::to_string(maxBytes) +
                              " bytes; no settings file or script is that long"};
    }
    return text;
}

} // namespace platform
