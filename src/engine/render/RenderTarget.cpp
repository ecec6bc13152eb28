/*
 * Wraps a GL framebuffer whose colour attachment is an ordinary Texture, so a finished picture can
 * be sampled like any other. The constructor and CopyRows put back the framebuffer binding they
 * found, while Bind and ReadPixels leave this target bound for the caller.
 */
#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

namespace engine {

RenderTarget::RenderTarget(int width, int height, RenderTargetDepth depth)
    : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1),
      _texture(std::make_shared<Texture>(_width, _height)) {
    // Creating the target has to bind it, so the caller's framebuffer is remembered here and bound
    // again at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->handle(), 0);
    if (depth == RenderTargetDepth::With) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    // An incomplete framebuffer is only logged; the object still exists with its texture and size.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget", Concat("framebuffer ", _width, "x", _height, " is incomplete"));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &_framebuffer);
    if (_depth != 0) {
        glDeleteRenderbuffers(1, &_depth);
    }
}

std::size_t RenderTarget::heldBytes() const {
    // RGBA8 colour, and a packed 24-bit depth with 8 bits of stencil.
    const std::size_t texels = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    // A 64 by 64 target holds 4096 texels: 32768 bytes with depth, 16384 without.
    return texels * (_depth != 0 ? 8 : 4);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

void RenderTarget::CopyRows(const RenderTarget& from, int first, int count) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from._framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    // Only colour is copied, never depth. The end row is exclusive, so first 10 and count 5 copy
    // rows 10 to 14.
    glBlitFramebuffer(0, first, _width, first + count, 0, first, _width, first + count, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

Image RenderTarget::ReadPixels() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return ReadFramebuffer(_width, _height);
}

} // namespace engine
