#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/render/ScreenBatch.h"
#include "engine/ui/DrawList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

class CanvasTexture;

/// Draws every enabled canvas over the 3D scene through the renderer's flat path (ScreenBatch): in the
/// frame's draw phase (register it after the systems that draw the scene), each canvas is built into a
/// DrawList and drawn in one pass, one draw call per DrawCommand, with alpha blending and each command's
/// clip rectangle as a scissor, into whatever framebuffer is bound (the window or the lowered-resolution
/// frame target). Plain colour is drawn without a texture, and a command whose vertices and texture are
/// all opaque without blending. Canvas textures become renderer Textures when first used and are uploaded
/// again whenever their revision changes; one no canvas drew from for a while is let go. Renderer textures
/// are drawn as they are. Needs a current GL context from the first Draw until SceneClosing, which releases
/// what it holds on the GPU.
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
    struct Uploaded {
        std::shared_ptr<engine::Texture> texture;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
        bool smooth = true;
        bool opaque = false; ///< every pixel's alpha is 255
    };

    // The renderer copy of a canvas texture, uploaded first when it changed; without a texture while
    // the picture is still empty.
    const Uploaded& Upload(const CanvasTexture& texture);
    // True when every vertex of the command is fully opaque.
    [[nodiscard]] bool OpaqueVertices(const DrawCommand& command) const;
    void ReleaseUnused();

    std::unique_ptr<engine::ScreenBatch> _batch;
    bool _failed = false;
    std::unordered_map<std::uint64_t, Uploaded> _textures;
    std::uint64_t _frame = 0;
    DrawList _list;
    std::vector<engine::ScreenRun> _runs;
    int _drawCalls = 0;
};

} // namespace engine::ui
