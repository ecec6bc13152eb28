#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>

namespace engine {

/// How a texture is sampled between texels and beyond its edges. Mipmapped is Linear that, drawn smaller
/// than its size, reads the average of the texels a pixel covers (trilinear, from smaller copies kept
/// with it, a third more memory) instead of a few scattered ones, which would sparkle as it moves.
enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Clamp, Repeat };

/// A rectangle of texels: columns [x, x + width), rows [y, y + height) counted from the bottom row.
struct TexelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// An RGBA8 picture on the GPU. No copy of it stays on the CPU: SetPixels and SetImage convert what they
/// are given and upload it at once, so whoever edits a picture keeps its own pixels. Texture coordinates
/// run from the top left (0, 0), an Image's first row, to the bottom right (1, 1); pixel positions
/// (SetPixels with colours, TexelRect) count rows from the bottom (y = 0), as the screen does.
/// Needs a current GL context for its whole life.
class Texture {
public:
    /// A texture of `width` x `height` texels, all transparent black until set.
    Texture(int width, int height, TextureFilter filter = TextureFilter::Linear,
            TextureWrap wrap = TextureWrap::Clamp);
    /// A texture holding `image`, uploaded at once; the image is not kept.
    static std::shared_ptr<Texture> FromImage(const Image& image,
                                              TextureFilter filter = TextureFilter::Linear,
                                              TextureWrap wrap = TextureWrap::Clamp);
    /// A coverage texture: one byte a texel (`coverage`, width x height bytes, rows from the top),
    /// sampled as white with that byte as alpha. A quarter of an RGBA texture's memory, for pictures
    /// that are all white but for their alpha (glyphs). A span of the wrong length gives a transparent
    /// texture and an error in the log.
    static std::shared_ptr<Texture> FromCoverage(int width, int height,
                                                 std::span<const std::uint8_t> coverage,
                                                 TextureFilter filter = TextureFilter::Linear);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }

    /// Replaces every texel from colours 0..1 (clamped), row-major from the bottom row:
    /// colours[y * width + x], and uploads them. A span of the wrong length is refused with an error in
    /// the log.
    void SetPixels(std::span<const glm::vec4> colours);
    /// The same for the texels of `rect` only (clipped to the texture); `colours` is still the whole
    /// picture. A picture painted in small places converts and uploads only what changed.
    void SetPixels(std::span<const glm::vec4> colours, TexelRect rect);
    /// The same from 8-bit colours, which upload as they are.
    void SetPixels(std::span<const glm::u8vec4> colours, TexelRect rect);
    /// Uploads `image`, which must have this texture's size (else an error in the log and no change).
    void SetImage(const Image& image);
    /// Uploads every texel of a coverage texture (see FromCoverage; the wrong length or an RGBA texture
    /// is refused with an error in the log).
    void SetCoverage(std::span<const std::uint8_t> coverage);
    /// True for a texture made by FromCoverage.
    [[nodiscard]] bool isCoverage() const { return _coverage; }
    /// What the GPU holds, read back (rows from the top, as an Image; a coverage texture as white with
    /// its coverage in alpha, as it is sampled). Slow: for tests and tools.
    [[nodiscard]] Image ReadPixels() const;

    /// The GL texture name (backend use).
    [[nodiscard]] unsigned int handle() const { return _handle; }

private:
    // Allocates the GL texture, filled from `texels` (the picture's top row first; RGBA, or one byte of
    // coverage each) or undefined for null.
    Texture(int width, int height, TextureFilter filter, TextureWrap wrap, const std::uint8_t* texels,
            bool coverage = false);
    [[nodiscard]] TexelRect Clip(TexelRect rect) const;
    // Uploads `rect` of a whole picture of `count` colours, rows from the bottom; `row(y, x, width, out)`
    // writes that many texels of picture row y from column x as RGBA bytes.
    template <typename Row>
    void UploadRect(size_t count, TexelRect rect, Row row);
    // Remakes the smaller copies of a mipmapped texture from its texels, after they changed.
    void UpdateMipmaps() const;

    int _width;
    int _height;
    bool _coverage = false;
    bool _mipmapped = false;
    unsigned int _handle = 0;
};

} // namespace engine
