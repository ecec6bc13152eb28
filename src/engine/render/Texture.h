#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// How a texture is sampled between texels and beyond its edges.
enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

/// A rectangle of texels: columns [x, x + width), rows [y, y + height) counted from the bottom row.
struct TexelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// An RGBA8 picture on the GPU with a CPU copy that SetPixels edits and Apply uploads. Texture
/// coordinates run from the top left (0, 0), an Image's first row, to the bottom right (1, 1); pixel
/// positions (SetPixels, SetPixel, GetPixel) count rows from the bottom (y = 0), as the screen does.
/// Needs a current GL context for its whole life.
class Texture {
public:
    /// A texture of `width` x `height` texels, all transparent black until set.
    Texture(int width, int height, TextureFilter filter = TextureFilter::Linear,
            TextureWrap wrap = TextureWrap::Clamp);
    /// A texture holding `image`, uploaded at once.
    static std::shared_ptr<Texture> FromImage(const Image& image,
                                              TextureFilter filter = TextureFilter::Linear,
                                              TextureWrap wrap = TextureWrap::Clamp);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }

    /// Replaces every texel of the CPU copy from colours 0..1 (clamped), row-major from the bottom row:
    /// colours[y * width + x]. A span of the wrong length is refused with an error in the log.
    void SetPixels(std::span<const glm::vec4> colours);
    /// The same for the texels of `rect` only (clipped to the texture); `colours` is still the whole
    /// picture. A picture painted in small places converts only what changed.
    void SetPixels(std::span<const glm::vec4> colours, TexelRect rect);
    /// Replaces the CPU copy with `image`, which must have this texture's size (else an error in the
    /// log and no change); Apply uploads it.
    void SetImage(const Image& image);
    void SetPixel(int x, int y, glm::vec4 colour);
    /// The CPU copy of one texel as colours 0..1; (0, 0) is the bottom left.
    [[nodiscard]] glm::vec4 GetPixel(int x, int y) const;
    /// Uploads the CPU copy to the GPU. Call once after a batch of SetPixels.
    void Apply();
    /// Uploads only the texels of `rect` (clipped to the texture).
    void Apply(TexelRect rect);

    /// The GL texture name (backend use).
    [[nodiscard]] unsigned int handle() const { return _handle; }

private:
    [[nodiscard]] TexelRect Clip(TexelRect rect) const;

    int _width;
    int _height;
    unsigned int _handle = 0;
    std::vector<std::uint8_t> _texels; // RGBA8, top row first (GL row 0, v = 0)
};

} // namespace engine
