#pragma once

#include "engine/render/Image.h"

#include <cstddef>
#include <memory>

namespace engine {

class Texture;

/// Whether a RenderTarget has a depth buffer. Without one the depth test passes everywhere: for what is
/// drawn in order and never hides behind itself (a flat backdrop), at half the memory.
enum class RenderTargetDepth { With, Without };

/// An offscreen picture to draw into: a colour texture (usable by materials afterwards, e.g. a shop
/// thumbnail), with a depth buffer unless asked otherwise. Needs a current GL context for its whole life.
class RenderTarget {
public:
    RenderTarget(int width, int height, RenderTargetDepth depth = RenderTargetDepth::With);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    static std::shared_ptr<RenderTarget> Create(int width, int height,
                                                RenderTargetDepth depth = RenderTargetDepth::With) {
        return std::make_shared<RenderTarget>(width, height, depth);
    }

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    /// The colour texture that drawing fills. Its rows come out bottom first, so a material showing it
    /// upright samples it with texture scale (1, -1) and offset (0, 1).
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _texture; }

    /// Directs drawing into this target and sets the viewport to all of it.
    void Bind() const;
    /// Copies `count` rows from `first` up (counted from the bottom) of a target of the same size into
    /// this one. Keeps the framebuffer that was bound.
    void CopyRows(const RenderTarget& from, int first, int count);
    /// Reads what was drawn into an image (rows from the top down). Leaves this target bound.
    [[nodiscard]] Image ReadPixels() const;
    /// Bytes the GPU holds for it: the RGBA colour texture and the depth buffer, if any.
    [[nodiscard]] std::size_t heldBytes() const;
    /// The GL framebuffer name (backend use).
    [[nodiscard]] unsigned int framebuffer() const { return _framebuffer; }

private:
    int _width;
    int _height;
    std::shared_ptr<Texture> _texture;
    unsigned int _framebuffer = 0;
    unsigned int _depth = 0;
};

} // namespace engine
