#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/ui/DrawList.h"

#include <memory>

namespace engine::ui {

/// Draws every enabled canvas over the 3D scene with OpenGL ES 3: in the frame's draw phase (register it
/// after the systems that draw the scene), each canvas is built into a DrawList and drawn in one pass,
/// one draw call per DrawCommand, with alpha blending and each command's clip rectangle as a scissor,
/// into whatever framebuffer is bound (the window or the lowered-resolution frame target). Canvas
/// textures are uploaded when first used and again whenever their revision changes; renderer textures
/// are drawn as they are. Needs a current GL context from the first Draw until SceneClosing, which
/// releases its GL objects.
class CanvasRenderer : public FrameSystem {
public:
    CanvasRenderer();
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void Draw() override;
    void SceneClosing() override;

    /// Draw calls issued by the last Draw, over all canvases.
    [[nodiscard]] int drawCalls() const { return _drawCalls; }

private:
    struct Gl;
    std::unique_ptr<Gl> _gl;
    DrawList _list;
    int _drawCalls = 0;
};

} // namespace engine::ui
