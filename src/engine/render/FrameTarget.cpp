#include "engine/render/FrameTarget.h"

#include "engine/core/Screen.h"
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

namespace engine {

namespace {

void KeepSize(std::unique_ptr<RenderTarget>& target, int width, int height) {
    if (target == nullptr || target->width() != width || target->height() != height) {
        target = std::make_unique<RenderTarget>(width, height);
    }
}

} // namespace

FrameTarget::FrameTarget(bool windowless) : _windowless(windowless) {}
FrameTarget::~FrameTarget() {
    if (_drawing != nullptr) {
        glDeleteSync(static_cast<GLsync>(_drawing));
    }
}

unsigned int FrameTarget::WindowFramebuffer() {
    if (!_windowless) {
        return 0;
    }
    KeepSize(_window, Screen::windowWidth(), Screen::windowHeight());
    return _window->framebuffer();
}

void FrameTarget::Draw() {
    _offscreen = Screen::width() != Screen::windowWidth() || Screen::height() != Screen::windowHeight();
    if (!_offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, WindowFramebuffer());
        glViewport(0, 0, Screen::width(), Screen::height());
        return;
    }
    KeepSize(_target, Screen::width(), Screen::height());
    _target->Bind();
}

void FrameTarget::Present() {
    const unsigned int window = WindowFramebuffer();
    if (_offscreen && _target != nullptr) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _target->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window);
        glBlitFramebuffer(0, 0, _target->width(), _target->height(), 0, 0, Screen::windowWidth(),
                          Screen::windowHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    if (_windowless) {
        // Nothing shows a windowless frame, so nothing would ever make the driver wait for one: it would
        // queue frame after frame of drawing without bound, and a run's timings would say nothing. As a
        // swap chain does, this frame is sent off to be drawn and the one before it waited for.
        GLsync drawing = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (_drawing != nullptr) {
            glClientWaitSync(static_cast<GLsync>(_drawing), 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(static_cast<GLsync>(_drawing));
        }
        _drawing = drawing;
    }
}

} // namespace engine
