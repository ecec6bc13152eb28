/*
 * Makes pictures three ways, as an already finished future, on a worker thread or by reading GL
 * pixels, and writes them out as PNG. The two futures have one type, so a caller waits on both
 * alike. Pixels stay tightly packed RGBA, top row first, which WritePng relies on.
 */
#include "engine/render/Image.h"

#include "engine/core/ThreadPriority.h"

#include <cstring>
#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace engine {

PendingImage ReadyImage(Image image) {
    std::promise<Image> made;
    made.set_value(std::move(image));
    return made.get_future().share();
}

PendingImage PaintInBackground(std::function<Image()> paint) {
    // The async policy forces a real thread; the default one could put painting off until get()
    // and run it there. An exception from `paint` comes out of get().
    return std::async(std::launch::async,
                      [paint = std::move(paint)] {
                          LowerThisThreadPriority();
                          return paint();
                      })
        .share();
}

Image ReadFramebuffer(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run from the bottom up; images run from the top down.
    size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    // Rows swap in pairs towards the middle: with height 5, rows 0 and 4, then 1 and 3, while row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * rowBytes;
        std::uint8_t* bottom = image.rgba.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    return image;
}

bool WritePng(const Image& image, const std::string& path, std::string& error) {
    // The writer reads width * height * 4 bytes by pointer alone, so a shorter vector would be
    // read past its end.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

} // namespace engine
