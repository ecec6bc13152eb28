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

/// An RGBA8 picture on the GPU with a CPU copy that SetPixels edits and Apply uploads. Rows run from
/// the bottom (y = 0, texture coordinate v = 0) up to the top (v = 1); an Image's first row is the top.
/// Needs a current GL context for its whole life.
class Texture {
public:
    /// A texture of `width` x `height` texels, all transparent black until set.
    Texture(int width, int height, TextureFilter filter = TextureFilter::Linear,
            TextureWrap wrap = TextureWrap::Clamp);
    /// A texture holding `image` (rows from the top down, as images are), uploaded at once.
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
    void SetPixel(int x, int y, glm::vec4 colour);
    /// The CPU copy of one texel as colours 0..1; (0, 0) is the bottom left.
    [[nodiscard]] glm::vec4 GetPixel(int x, int y) const;
    /// Uploads the CPU copy to the GPU. Call once after a batch of SetPixels.
    void Apply();

    /// The GL texture name (backend use).
    [[nodiscard]] unsigned int handle() const { return _handle; }

private:
    int _width;
    int _height;
    unsigned int _handle = 0;
    std::vector<std::uint8_t> _texels; // RGBA8, bottom row first
};

} // namespace engine
