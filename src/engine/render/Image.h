#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A picture in memory: 8-bit RGBA, rows from the top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; ///< width * height * 4 bytes

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
};

/// Reads the current GL framebuffer (what was drawn this frame) into an image.
Image ReadFramebuffer(int width, int height);

/// Writes `image` as a PNG file. Returns false and sets `error` when the file cannot be written.
[[nodiscard]] bool WritePng(const Image& image, const std::string& path, std::string& error);

} // namespace engine
