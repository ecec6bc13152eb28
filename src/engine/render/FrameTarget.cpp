#include "engine/render/FrameTarget.h"

#include "engine/core/Screen.h"
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

namespace engine {

FrameTarget::FrameTarget() = default;
FrameTarget::~FrameTarget() = default;

void FrameTarget::Draw() {
    _offscreen = Screen::width() != Screen::windowWidth() || Screen::height() != Screen::windowHeight();
    if (!_offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        return;
    }
    if (_target == nullptr || _target->width() != Screen::width() || _target->height() != Screen::height()) {
        _target = std::make_unique<RenderTarget>(Screen::width(), Screen::height());
    }
    _target->Bind();
}

void FrameTarget::Present() {
    if (!_offscreen || _target == nullptr) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _target->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _target->width(), _target->height(), 0, 0, Screen::windowWidth(),
                      Screen::windowHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
