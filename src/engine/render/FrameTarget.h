#pragma once

#include "engine/core/FrameSystem.h"

#include <memory>

namespace engine {

class RenderTarget;

/// Lets the frame be drawn at a lower render resolution than the window's (Screen::SetResolution):
/// when the two differ, drawing goes into an offscreen picture of the render size, which Present then
/// scales to the window. Register it before every other drawing system; call Present after the frame.
class FrameTarget final : public FrameSystem {
public:
    /// `windowless`: the window's own drawable keeps the size it was made with (SDL's offscreen driver
    /// draws into a fixed surface), so the window's picture is kept here too, at the window's current
    /// size, and a resized window still shows and reads back whole.
    explicit FrameTarget(bool windowless = false);
    ~FrameTarget() override;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Binds the offscreen picture, or the window when the sizes agree.
    void Draw() override;
    /// Scales the offscreen picture to the window (nothing when drawing went to the window directly).
    /// Leaves the window bound, ready to be shown or read back. Windowless, it also waits until the
    /// frame before this one is drawn, as a window's swap chain paces a frame: the rasteriser finishes
    /// one frame while the next one is worked out, and never falls more than a frame behind.
    void Present();

private:
    // The framebuffer that stands for the window: its own (0), or the windowless picture.
    unsigned int WindowFramebuffer();

    std::unique_ptr<RenderTarget> _target;
    std::unique_ptr<RenderTarget> _window;
    bool _windowless;
    bool _offscreen = false;
    // The fence after the last windowless frame's drawing (a GLsync), or null.
    void* _drawing = nullptr;
};

} // namespace engine
