/*
 * Draws flat triangles in pixel coordinates over whatever the bound framebuffer holds. Begin sets
 * the GL state and binds the vertex array and buffer that Draw relies on, so a frame runs Begin,
 * its Draw calls, then End. In between, _current and _blending mirror GL's program and blend
 * switch, which lets Select issue only the changes a run needs; other code that changes either one
 * there would make them stale.
 */
#include "engine/render/ScreenBatch.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

#include <cstddef>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

ScreenBatch::ScreenBatch() {
    const ShaderSource source = ScreenShaderSource();
    const ShaderSource plain = ScreenPlainShaderSource();
    _shader = Shader::Compile(source.name, source.vertex, source.fragment);
    _plainShader = Shader::Compile(plain.name, plain.vertex, plain.fragment);
    // One failed shader drops both, so ok() speaks for the pair. Returning here also leaves the
    // buffer names at 0, which the destructor tests.
    if (!ok()) {
        _shader.reset();
        _plainShader.reset();
        Log::Error("Renderer", "flat drawing over the scene draws nothing");
        return;
    }
    _shader->Use();
    glUniform1i(_shader->uniforms().mainTexture, 0);
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ScreenVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, color)));
    glBindVertexArray(0);
}

ScreenBatch::~ScreenBatch() {
    if (_vertexBuffer != 0) {
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteVertexArrays(1, &_vertexArray);
    }
}

void ScreenBatch::Begin(int width, int height) {
    // Read even when the shaders failed, because End restores from these flags without asking
    // ok().
    _depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    _cullFace = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    if (!ok()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes a source factor of one so that coverage adds up: a half-opaque pixel over alpha
    // 0 leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    _blending = true;
    const glm::mat4 pixelsToClip =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    // The textured shader comes last so that it stays the current program, as _current records
    // below.
    for (const Shader* shader : {_plainShader.get(), _shader.get()}) {
        shader->Use();
        glUniformMatrix4fv(shader->uniforms().viewProjection, 1, GL_FALSE, glm::value_ptr(pixelsToClip));
    }
    _current = _shader.get();
    glBindVertexArray(_vertexArray);
    // A vertex array does not store this binding, and the uploads in Draw go to whatever is bound
    // here.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glActiveTexture(GL_TEXTURE0);
}

void ScreenBatch::Draw(std::span<const ScreenVertex> vertices, std::span<const ScreenRun> runs) {
    if (!ok() || vertices.empty()) {
        return;
    }
    const std::size_t bytes = vertices.size_bytes();
    // Doubling leaves headroom: a batch of 3000 bytes makes the store 6000, which then serves
    // until a batch needs more.
    if (bytes > _bufferBytes) {
        _bufferBytes = bytes * 2;
    }
    // A fresh store each time lets the driver keep drawing from the previous batch's vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    for (const ScreenRun& run : runs) {
        Select(run);
        glScissor(run.scissorX, run.scissorY, run.scissorWidth, run.scissorHeight);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
}

void ScreenBatch::Select(const ScreenRun& run) {
    const Shader* shader = run.texture == 0 ? _plainShader.get() : _shader.get();
    if (shader != _current) {
        shader->Use();
        _current = shader;
    }
    if (run.texture != 0) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
    }
    if (run.blend != _blending) {
        _blending = run.blend;
        if (_blending) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
    }
}

void ScreenBatch::End() {
    if (ok()) {
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }
    if (_depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
    if (_cullFace) {
        glEnable(GL_CULL_FACE);
    }
}

} // namespace engine
