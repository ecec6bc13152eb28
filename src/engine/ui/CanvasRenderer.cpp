#include "engine/ui/CanvasRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTexture.h"

#include <cstddef>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

namespace engine::ui {
namespace {

constexpr const char* TAG = "UI";
// A texture no canvas drew from for this many frames is released.
constexpr std::uint64_t UNUSED_FRAMES = 300;

constexpr const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = uViewProjection * vec4(position, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv) * vColour;
}
)";

} // namespace

struct CanvasRenderer::Gl {
    struct Texture {
        GLuint name = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unique_ptr<Shader> shader;
    GLuint vao = 0;
    GLuint vbo = 0;
    std::unordered_map<std::uint64_t, Texture> textures;
    std::uint64_t frame = 0;
    bool failed = false;

    bool Start() {
        shader = Shader::Compile("Canvas", VERTEX_SHADER, FRAGMENT_SHADER);
        if (shader == nullptr) {
            Log::Error(TAG, "canvases draw nothing");
            return false;
        }
        shader->Use();
        glUniform1i(shader->uniforms().mainTexture, 0);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        auto stride = static_cast<GLsizei>(sizeof(UIVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UIVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(UIVertex, color)));
        glBindVertexArray(0);
        return true;
    }

    // Binds the texture, uploading its pixels first when they changed since the last upload.
    void Bind(const CanvasTexture& texture) {
        Texture& entry = textures[texture.id()];
        entry.lastUsed = frame;
        if (entry.name == 0) {
            glGenTextures(1, &entry.name);
        }
        glBindTexture(GL_TEXTURE_2D, entry.name);
        if (entry.revision == texture.revision()) {
            return;
        }
        entry.revision = texture.revision();
        const engine::Image& pixels = texture.pixels();
        GLint filter = texture.smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.rgba.empty() ? nullptr : pixels.rgba.data());
    }

    void ReleaseUnused() {
        std::erase_if(textures, [&](auto& item) {
            if (frame - item.second.lastUsed < UNUSED_FRAMES) {
                return false;
            }
            glDeleteTextures(1, &item.second.name);
            return true;
        });
    }

    void Release() {
        for (auto& [id, texture] : textures) {
            glDeleteTextures(1, &texture.name);
        }
        textures.clear();
        if (vbo != 0) {
            glDeleteBuffers(1, &vbo);
            glDeleteVertexArrays(1, &vao);
        }
        vbo = vao = 0;
        shader.reset();
    }
};

CanvasRenderer::CanvasRenderer() : _gl(std::make_unique<Gl>()) {}

CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::Draw() {
    _drawCalls = 0;
    Gl& gl = *_gl;
    if (gl.failed) {
        return;
    }
    if (gl.shader == nullptr && !gl.Start()) {
        gl.failed = true;
        return;
    }
    ++gl.frame;
    int width = Screen::width();
    int height = Screen::height();
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    gl.shader->Use();
    // Canvas vertices are in pixels from the bottom left.
    glm::mat4 pixelsToClip = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    glUniformMatrix4fv(gl.shader->uniforms().viewProjection, 1, GL_FALSE, glm::value_ptr(pixelsToClip));
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glActiveTexture(GL_TEXTURE0);
    for (Canvas* canvas : Canvas::All()) {
        canvas->Build(_list);
        if (_list.vertices.empty()) {
            continue;
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_list.vertices.size() * sizeof(UIVertex)),
                     _list.vertices.data(), GL_STREAM_DRAW);
        for (const DrawCommand& command : _list.commands) {
            Rect clip = command.clip;
            if (clip.width() <= 0.0f || clip.height() <= 0.0f) {
                continue;
            }
            if (command.externalTexture != 0) {
                glBindTexture(GL_TEXTURE_2D, command.externalTexture);
            } else if (command.texture != nullptr) {
                gl.Bind(*command.texture);
            } else {
                continue;
            }
            glScissor(static_cast<GLint>(clip.min.x), static_cast<GLint>(clip.min.y),
                      static_cast<GLsizei>(clip.width() + 0.5f), static_cast<GLsizei>(clip.height() + 0.5f));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(command.first),
                         static_cast<GLsizei>(command.count));
            ++_drawCalls;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    if (depthTest == GL_TRUE) {
        glEnable(GL_DEPTH_TEST);
    }
    if (cullFace == GL_TRUE) {
        glEnable(GL_CULL_FACE);
    }
    gl.ReleaseUnused();
}

void CanvasRenderer::SceneClosing() {
    _gl->Release();
}

} // namespace engine::ui
