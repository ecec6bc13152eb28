#pragma once

#include <cstdint>
#include <functional>
#include <future>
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

/// A picture that may still be in the making on another thread (a procedural picture painted while the
/// app starts); get() waits for it. Empty (not valid()) when there is no picture at all.
using PendingImage = std::shared_future<Image>;

/// A pending picture that is already there.
[[nodiscard]] PendingImage ReadyImage(Image image);

/// Starts `paint` on a worker thread of lowered priority (LowerThisThreadPriority) and returns at once.
/// `paint` must not touch GL or the scene: it makes pixels only, which the main thread uploads once it
/// needs them.
[[nodiscard]] PendingImage PaintInBackground(std::function<Image()> paint);

/// Reads the current GL framebuffer (what was drawn this frame) into an image.
Image ReadFramebuffer(int width, int height);

/// Writes `image` as a PNG file. Returns false and sets `error` when the file cannot be written.
[[nodiscard]] bool WritePng(const Image& image, const std::string& path, std::string& error);

} // namespace engine
