#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>

namespace engine {
namespace {

std::uint8_t ToByte(float value) {
    // Adding a half and truncating rounds to nearest for the non-negative values left after the clamp;
    // it is much cheaper than lround over a full-screen picture.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

Texture::Texture(int width, int height, TextureFilter filter, TextureWrap wrap)
    : _width(std::max(width, 1)), _height(std::max(height, 1)),
      _texels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0) {
    glGenTextures(1, &_handle);
    glBindTexture(GL_TEXTURE_2D, _handle);
    GLint glFilter = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    GLint glWrap = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _texels.data());
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, TextureFilter filter, TextureWrap wrap) {
    auto texture = std::make_shared<Texture>(image.width, image.height, filter, wrap);
    texture->SetImage(image);
    texture->Apply();
    return texture;
}

void Texture::SetImage(const Image& image) {
    if (image.empty() || image.width != _width || image.height != _height ||
        image.rgba.size() != _texels.size()) {
        Log::Error("Texture", "an image of the wrong size cannot become a texture");
        return;
    }
    // Both keep the top row first.
    std::memcpy(_texels.data(), image.rgba.data(), image.rgba.size());
}

Texture::~Texture() {
    glDeleteTextures(1, &_handle);
}

void Texture::SetPixels(std::span<const glm::vec4> colours) {
    if (colours.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
        Log::Error("Texture", Concat("SetPixels needs ", _width * _height, " colours, got ", colours.size()));
        return;
    }
    const glm::vec4* in = colours.data();
    for (int y = 0; y < _height; ++y) {
        // The colours' first row is the bottom one; the texels keep the top row first.
        std::uint8_t* out = _texels.data() + static_cast<size_t>(_height - 1 - y) * _width * 4;
        for (int x = 0; x < _width; ++x, ++in, out += 4) {
            out[0] = ToByte(in->r);
            out[1] = ToByte(in->g);
            out[2] = ToByte(in->b);
            out[3] = ToByte(in->a);
        }
    }
}

TexelRect Texture::Clip(TexelRect rect) const {
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, _width);
    const int y1 = std::min(rect.y + rect.height, _height);
    return {.x = x0, .y = y0, .width = std::max(x1 - x0, 0), .height = std::max(y1 - y0, 0)};
}

void Texture::SetPixels(std::span<const glm::vec4> colours, TexelRect rect) {
    if (colours.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) {
        Log::Error("Texture", Concat("SetPixels needs ", _width * _height, " colours, got ", colours.size()));
        return;
    }
    rect = Clip(rect);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const glm::vec4* in = colours.data() + static_cast<size_t>(y) * _width + rect.x;
        std::uint8_t* out = _texels.data() + (static_cast<size_t>(_height - 1 - y) * _width + rect.x) * 4;
        for (int x = 0; x < rect.width; ++x, ++in, out += 4) {
            out[0] = ToByte(in->r);
            out[1] = ToByte(in->g);
            out[2] = ToByte(in->b);
            out[3] = ToByte(in->a);
        }
    }
}

void Texture::SetPixel(int x, int y, glm::vec4 colour) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    std::uint8_t* out = _texels.data() + (static_cast<size_t>(_height - 1 - y) * _width + x) * 4;
    out[0] = ToByte(colour.r);
    out[1] = ToByte(colour.g);
    out[2] = ToByte(colour.b);
    out[3] = ToByte(colour.a);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const std::uint8_t* in = _texels.data() + (static_cast<size_t>(_height - 1 - y) * _width + x) * 4;
    return glm::vec4(in[0], in[1], in[2], in[3]) / 255.0f;
}

void Texture::Apply() {
    glBindTexture(GL_TEXTURE_2D, _handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _texels.data());
}

void Texture::Apply(TexelRect rect) {
    rect = Clip(rect);
    if (rect.width == 0 || rect.height == 0) {
        return;
    }
    // The texels keep the top row first, so the rectangle's top row is the first one GL reads.
    const int top = _height - (rect.y + rect.height);
    glBindTexture(GL_TEXTURE_2D, _handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, _width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, top, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    _texels.data() + (static_cast<size_t>(top) * _width + rect.x) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

} // namespace engine
