#pragma once

#include "engine/render/Image.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine::ui {

/// A picture the canvas draws from: pixels kept on the CPU, and a revision that counts the changes so
/// that a drawing backend knows when to upload them again. Owned by whoever made it (a sprite sheet, the
/// glyph atlas, a painted picture); it must outlive the graphics that show it.
///
/// A picture is either full colour (RGBA) or coverage only: one byte a texel, drawn as white with that
/// byte as its alpha, at a quarter of the memory on both sides (the glyph atlas).
class CanvasTexture {
public:
    CanvasTexture() : _id(NextId()) {}
    explicit CanvasTexture(engine::Image pixels)
        : _pixels(std::move(pixels)), _width(_pixels.width), _height(_pixels.height), _id(NextId()) {}
    /// A colour picture of `width` x `height` that keeps no pixels on the CPU: `paint` makes them each
    /// time a backend uploads them, so it must be quick and give the same pixels every time.
    CanvasTexture(int width, int height, std::function<engine::Image()> paint)
        : _paint(std::move(paint)), _width(width), _height(height), _id(NextId()) {}
    CanvasTexture(const CanvasTexture&) = delete;
    CanvasTexture& operator=(const CanvasTexture&) = delete;

    /// A coverage-only picture of `width` x `height` texels, all transparent.
    static CanvasTexture Coverage(int width, int height) { return CanvasTexture(width, height); }

    /// The colour pixels; empty for a coverage picture and for one painted when uploaded.
    [[nodiscard]] const engine::Image& pixels() const { return _pixels; }
    [[nodiscard]] bool paintedWhenUploaded() const { return static_cast<bool>(_paint); }
    /// The pixels of a picture painted when uploaded.
    [[nodiscard]] engine::Image Paint() const { return _paint ? _paint() : engine::Image{}; }
    /// The coverage bytes, rows from the top (`width()` bytes each); empty for a colour picture.
    [[nodiscard]] std::span<const std::uint8_t> coverage() const { return _coverage; }
    [[nodiscard]] bool isCoverage() const { return !_coverage.empty(); }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    /// Changes the pixels in place; call Apply afterwards so the change reaches the screen.
    [[nodiscard]] engine::Image& mutablePixels() { return _pixels; }
    [[nodiscard]] std::span<std::uint8_t> mutableCoverage() { return _coverage; }
    void SetPixels(engine::Image pixels) {
        _pixels = std::move(pixels);
        _paint = nullptr;
        _coverage.clear();
        _width = _pixels.width;
        _height = _pixels.height;
        Apply();
    }
    /// Makes this a coverage picture of `width` x `height` texels, all transparent.
    void SetCoverageSize(int width, int height) {
        _pixels = {};
        _paint = nullptr;
        _width = std::max(width, 1);
        _height = std::max(height, 1);
        _coverage.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), 0);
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
    CanvasTexture(int width, int height)
        : _coverage(static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1)), 0),
          _width(std::max(width, 1)), _height(std::max(height, 1)), _id(NextId()) {}

    static std::uint64_t NextId() {
        static std::uint64_t next = 0;
        return ++next;
    }

    engine::Image _pixels;
    std::function<engine::Image()> _paint;
    std::vector<std::uint8_t> _coverage;
    int _width = 0;
    int _height = 0;
    std::uint64_t _revision = 1;
    std::uint64_t _id;
};

} // namespace engine::ui
