#pragma once

#include "engine/render/Image.h"

#include <cstdint>

namespace engine::ui {

/// A picture the canvas draws from: pixels kept on the CPU, and a revision that counts the changes so
/// that a drawing backend knows when to upload them again. Owned by whoever made it (a sprite sheet, the
/// glyph atlas, a painted picture); it must outlive the graphics that show it.
class CanvasTexture {
public:
    CanvasTexture() : _id(NextId()) {}
    explicit CanvasTexture(engine::Image pixels) : _pixels(std::move(pixels)), _id(NextId()) {}
    CanvasTexture(const CanvasTexture&) = delete;
    CanvasTexture& operator=(const CanvasTexture&) = delete;

    [[nodiscard]] const engine::Image& pixels() const { return _pixels; }
    [[nodiscard]] int width() const { return _pixels.width; }
    [[nodiscard]] int height() const { return _pixels.height; }
    /// Changes the pixels in place; call Apply afterwards so the change reaches the screen.
    [[nodiscard]] engine::Image& mutablePixels() { return _pixels; }
    void SetPixels(engine::Image pixels) {
        _pixels = std::move(pixels);
        Apply();
    }
    /// Marks the pixels as changed: the backend uploads them before the next draw that uses them.
    void Apply() { ++_revision; }
    [[nodiscard]] std::uint64_t revision() const { return _revision; }
    /// Unique for the life of the process (addresses may be reused; ids never are).
    [[nodiscard]] std::uint64_t id() const { return _id; }
    /// Smooth (linear) or blocky (nearest) sampling when scaled.
    bool smooth = true;

private:
    static std::uint64_t NextId() {
        static std::uint64_t next = 0;
        return ++next;
    }

    engine::Image _pixels;
    std::uint64_t _revision = 1;
    std::uint64_t _id;
};

} // namespace engine::ui
