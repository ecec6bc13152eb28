/*
 * Sets the viewport to the whole screen and clears the bound framebuffer's colour, depth and
 * stencil.
 */
#include "engine/render/ClearPass.h"

#include "engine/core/Screen.h"

#include <epoxy/gl.h>

namespace engine {

void ClearPass::Draw() {
    glViewport(0, 0, Screen::width(), Screen::height());
    glClearColor(_colour.r, _colour.g, _colour.b, _colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace engine
