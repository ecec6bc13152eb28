#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <vector>

namespace engine {
namespace {

// Texels reach the GPU through one small buffer, a band of rows at a time, so that no picture needs a
// CPU copy of its own size. Textures live on the GL thread only, so one buffer serves them all.
constexpr size_t BAND_BYTES = 256 * 1024;

std::uint8_t ToByte(float value) {
    // Adding a half and truncating rounds to nearest for the non-negative values left after the clamp;
    // it is much cheaper than lround over a full-screen picture.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The one buffer. Not a static of UploadBands itself: each kind of fill makes a function of its own,
// and each would keep a buffer of its own for good.
std::vector<std::uint8_t>& Band() {
    static std::vector<std::uint8_t> band;
    return band;
}

// Uploads the GL rows [top, top + rows) (the picture's top row is GL row 0) of columns [x, x + width)
// of the bound texture; `fill(glRow, out)` writes one row's RGBA bytes.
template <typename Fill>
void UploadBands(int x, int top, int width, int rows, Fill fill) {
    std::vector<std::uint8_t>& band = Band();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    band.resize(std::max(BAND_BYTES, rowBytes));
    const int bandRows = static_cast<int>(band.size() / rowBytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int first = 0; first < rows; first += bandRows) {
        const int count = std::min(bandRows, rows - first);
        for (int r = 0; r < count; ++r) {
            fill(top + first + r, band.data() + static_cast<size_t>(r) * rowBytes);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, top + first, width, count, GL_RGBA, GL_UNSIGNED_BYTE,
                        band.data());
    }
}

void ConvertRow(const glm::vec4* in, int count, std::uint8_t* out) {
    for (int x = 0; x < count; ++x, ++in, out += 4) {
        out[0] = ToByte(in->r);
        out[1] = ToByte(in->g);
        out[2] = ToByte(in->b);
        out[3] = ToByte(in->a);
    }
}

} // namespace

Texture::Texture(int width, int height, TextureFilter filter, TextureWrap wrap)
    : Texture(width, height, filter, wrap, nullptr) {
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    UploadBands(0, 0, _width, _height, [&](int, std::uint8_t* out) { std::fill_n(out, rowBytes, 0); });
    UpdateMipmaps();
}

Texture::Texture(int width, int height, TextureFilter filter, TextureWrap wrap, const std::uint8_t* texels,
                 bool coverage)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _coverage(coverage),
      _mipmapped(filter == TextureFilter::Mipmapped) {
    glGenTextures(1, &_handle);
    glBindTexture(GL_TEXTURE_2D, _handle);
    GLint glFilter = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint glWrap = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _mipmapped ? GL_LINEAR_MIPMAP_LINEAR : glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!coverage) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        if (texels != nullptr) {
            UpdateMipmaps();
        }
        return;
    }
    // The sampler turns the one channel into white with that coverage as alpha, so the shaders read it
    // as they read an RGBA picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _width, _height, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
    UpdateMipmaps();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
}

std::shared_ptr<Texture> Texture::FromCoverage(int width, int height, std::span<const std::uint8_t> coverage,
                                               TextureFilter filter) {
    const size_t texels = static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1));
    const bool whole = width > 0 && height > 0 && coverage.size() == texels;
    std::vector<std::uint8_t> none;
    if (!whole) {
        Log::Error("Texture", Concat("a coverage texture of ", width, "x", height, " needs ", texels,
                                     " bytes, got ", coverage.size()));
        none.assign(texels, 0);
    }
    return std::shared_ptr<Texture>(
        new Texture(width, height, filter, TextureWrap::Clamp, whole ? coverage.data() : none.data(), true));
}

void Texture::SetCoverage(std::span<const std::uint8_t> coverage) {
    if (!_coverage || coverage.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
        Log::Error("Texture", Concat("SetCoverage needs a coverage texture and ", _width * _height,
                                     " bytes, got ", coverage.size()));
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    UpdateMipmaps();
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, TextureFilter filter, TextureWrap wrap) {
    const bool whole =
        !image.empty() && image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
    if (!whole) {
        Log::Error("Texture", "an image of the wrong size cannot become a texture");
        return std::make_shared<Texture>(image.width, image.height, filter, wrap);
    }
    // Both keep the top row first, so the image goes up as it is.
    return std::shared_ptr<Texture>(new Texture(image.width, image.height, filter, wrap, image.rgba.data()));
}

void Texture::SetImage(const Image& image) {
    if (_coverage) {
        Log::Error("Texture", "a coverage texture takes coverage, not an image");
        return;
    }
    if (image.empty() || image.width != _width || image.height != _height ||
        image.rgba.size() != static_cast<size_t>(_width) * _height * 4) {
        Log::Error("Texture", "an image of the wrong size cannot become a texture");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    UpdateMipmaps();
}

Texture::~Texture() {
    glDeleteTextures(1, &_handle);
}

void Texture::SetPixels(std::span<const glm::vec4> colours) {
    SetPixels(colours, {.x = 0, .y = 0, .width = _width, .height = _height});
}

TexelRect Texture::Clip(TexelRect rect) const {
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, _width);
    const int y1 = std::min(rect.y + rect.height, _height);
    return {.x = x0, .y = y0, .width = std::max(x1 - x0, 0), .height = std::max(y1 - y0, 0)};
}

template <typename Row>
void Texture::UploadRect(size_t count, TexelRect rect, Row row) {
    if (_coverage || count != static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
        Log::Error("Texture",
                   Concat("SetPixels needs an RGBA texture and ", _width * _height, " colours, got ", count));
        return;
    }
    rect = Clip(rect);
    if (rect.width == 0 || rect.height == 0) {
        return;
    }
    // The colours' first row is the bottom one; GL's first row is the picture's top, so the rectangle's
    // top row goes first.
    const int top = _height - (rect.y + rect.height);
    glBindTexture(GL_TEXTURE_2D, _handle);
    UploadBands(rect.x, top, rect.width, rect.height,
                [&](int glRow, std::uint8_t* out) { row(_height - 1 - glRow, rect.x, rect.width, out); });
    UpdateMipmaps();
}

void Texture::UpdateMipmaps() const {
    if (_mipmapped) {
        glBindTexture(GL_TEXTURE_2D, _handle);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

void Texture::SetPixels(std::span<const glm::vec4> colours, TexelRect rect) {
    UploadRect(colours.size(), rect, [&](int y, int x, int width, std::uint8_t* out) {
        ConvertRow(colours.data() + static_cast<size_t>(y) * _width + x, width, out);
    });
}

void Texture::SetPixels(std::span<const glm::u8vec4> colours, TexelRect rect) {
    UploadRect(colours.size(), rect, [&](int y, int x, int width, std::uint8_t* out) {
        std::memcpy(out, colours.data() + static_cast<size_t>(y) * _width + x,
                    static_cast<size_t>(width) * 4);
    });
}

Image Texture::ReadPixels() const {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _handle, 0);
    Image image{_width, _height, std::vector<std::uint8_t>(static_cast<size_t>(_width) * _height * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL row 0 is the picture's top row, which is also an Image's first.
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    if (_coverage) {
        // Reading skips the sampler's swizzle: the coverage comes back in red.
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i + 3] = image.rgba[i];
            image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
        }
    }
    return image;
}

} // namespace engine
