#pragma once

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <span>

namespace engine {

class Shader;

/// One corner of a flat triangle drawn over the scene: a position in render pixels from the bottom
/// left, a texture coordinate, and an 8-bit colour that multiplies the texture.
struct ScreenVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 color{255, 255, 255, 255};
};

/// A run of ScreenBatch vertices drawn from one texture inside one scissor rectangle: one draw call.
struct ScreenRun {
    unsigned int texture = 0; ///< GL texture name (Texture::handle); 0 draws the vertex colours alone
    bool blend = true;        ///< false where every pixel it draws is opaque: written without blending
    int scissorX = 0;         ///< render pixels from the bottom left
    int scissorY = 0;
    int scissorWidth = 0;
    int scissorHeight = 0;
    std::uint32_t first = 0; ///< index of the first vertex
    std::uint32_t count = 0; ///< vertices, three per triangle
};

/// The renderer's flat path for what lies over the 3D scene (the UI canvas): textured, tinted triangles
/// in render pixels, alpha-blended, without depth, into whatever framebuffer is bound. Runs without a
/// texture take a second shader that skips the texture read, and opaque runs skip the blend: with a
/// software rasteriser each pixel's texture read and blend are most of what a full-screen quad costs.
/// Owns one vertex buffer that grows to the largest batch and is reused. Needs a current GL context for
/// its whole life.
class ScreenBatch {
public:
    ScreenBatch();
    ~ScreenBatch();
    ScreenBatch(const ScreenBatch&) = delete;
    ScreenBatch& operator=(const ScreenBatch&) = delete;

    /// False when its shaders failed to compile (logged); it then draws nothing.
    [[nodiscard]] bool ok() const { return _shader != nullptr && _plainShader != nullptr; }

    /// Sets up drawing into a `width` x `height` picture; call once before the Draw calls of a frame.
    void Begin(int width, int height);
    /// Uploads `vertices` and draws `runs` of them in order (later on top).
    void Draw(std::span<const ScreenVertex> vertices, std::span<const ScreenRun> runs);
    /// Puts back the depth test and face culling as they were at Begin.
    void End();

private:
    void Select(const ScreenRun& run);

    std::unique_ptr<Shader> _shader;
    std::unique_ptr<Shader> _plainShader;
    const Shader* _current = nullptr;
    bool _blending = true;
    unsigned int _vertexArray = 0;
    unsigned int _vertexBuffer = 0;
    std::size_t _bufferBytes = 0;
    bool _depthTest = false;
    bool _cullFace = false;
};

} // namespace engine
