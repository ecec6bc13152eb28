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
    if (image.empty() || image.rgba.size() != texture->_texels.size()) {
        Log::Error("Texture", "an image of the wrong size cannot become a texture");
        return texture;
    }
    // Both keep the top row first.
    std::memcpy(texture->_texels.data(), image.rgba.data(), image.rgba.size());
    texture->Apply();
    return texture;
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

} // namespace engine
