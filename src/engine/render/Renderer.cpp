/*
 * Draws the enabled mesh, crowd and particle components for one camera or for all of them in depth
 * order, using instanced draws. For each camera, RenderCamera binds and clears the target, Collect
 * turns the registries into draw items, BuildBatches sorts these and flattens their instances into
 * one array, and DrawBatch issues a draw for each run of equal material and mesh. Items, batches
 * and upload data live in member vectors that are refilled per camera, so these steps must run in
 * that order. A current GL context is needed from construction to destruction.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexLayout.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

namespace engine {
namespace {

constexpr const char* TAG = "Renderer";
// World units of depth within which see-through draws are grouped rather than sorted.
constexpr float SEE_THROUGH_SLICE = 0.25f;

std::unique_ptr<Shader> Build(ShaderSource source) {
    return Shader::Compile(source.name, source.vertex, source.fragment);
}

// A single texel gives the same colour at any texture coordinate, so a material without a picture
// can go through the same shader as one with.
std::shared_ptr<Texture> SolidTexture(glm::vec4 colour) {
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetPixels(std::span<const glm::vec4>(&colour, 1));
    return texture;
}

// A round, soft-edged sprite: what a particle looks like without a texture of its own.
std::shared_ptr<Texture> SoftDotTexture() {
    constexpr int SIZE = 32;
    std::vector<glm::vec4> colours;
    colours.reserve(static_cast<size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Maps texel centres to -1..1 across the sprite: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875, so the dot is symmetric about the middle.
            float dx = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / SIZE * 2.0f - 1.0f;
            float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Doubling and capping makes the dot solid out to half its radius, then fades it to
            // nothing at the rim: at distance 0.75 the alpha is 0.25 * 2 = 0.5. Corners lie beyond
            // distance 1 and were clamped to 0.
            colours.emplace_back(1.0f, 1.0f, 1.0f, std::min(alpha * 2.0f, 1.0f));
        }
    }
    auto texture = std::make_shared<Texture>(SIZE, SIZE);
    texture->SetPixels(colours);
    return texture;
}

std::unique_ptr<Mesh> QuadMesh() {
    MeshData data;
    data.positions = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    data.uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    // This winding makes cross(b - a, c - a) point along -z: for 0, 2, 1 it is (1, 1, 0) x (1, 0,
    // 0) = (0, 0, -1), the same way as a mesh's default normal.
    data.indices = {0, 2, 1, 0, 3, 2};
    return std::make_unique<Mesh>(data);
}

// Sets each of blending, depth and culling explicitly on or off, since GL keeps state between
// draws and a batch would otherwise inherit that of the one before.
void ApplyDrawState(const MaterialSettings& settings) {
    switch (settings.blend) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up properly in an offscreen picture:
        // alpha 0.5 over an empty pixel leaves 0.5, where the colour factors would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds the colour scaled by its alpha and leaves the target's own alpha as it was, so a
        // glow does not make an offscreen picture more solid.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    if (settings.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        // With the depth test disabled GL writes no depth either, whatever depthWrite asks for
        // below.
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(settings.depthWrite ? GL_TRUE : GL_FALSE);
    if (settings.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // cross(b - a, c - a) points out of a front face; the left-handed projection shows such a
        // triangle clockwise on the screen.
        glFrontFace(GL_CW);
    }
}

// Leaves `unit` as the active texture unit. `texture` must not be null; callers choose a fallback
// first.
void BindTexture(int unit, const Texture* texture) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture->handle());
}

// Confines clearing and drawing to a camera's drawn rows while it lives.
class DrawnRows {
public:
    // In drawnRows, x is the first row and y the number of rows; a count of 0 means the whole
    // picture and leaves the scissor alone.
    explicit DrawnRows(const Camera& camera) : _partial(camera.drawnRows().y > 0) {
        if (_partial) {
            // The scissor is needed because the viewport does not limit glClear, which would
            // otherwise wipe the rows outside the range as well.
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, camera.drawnRows().x, camera.pixelWidth(), camera.drawnRows().y);
        }
    }
    ~DrawnRows() {
        if (_partial) {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    DrawnRows(const DrawnRows&) = delete;
    DrawnRows& operator=(const DrawnRows&) = delete;

private:
    bool _partial;
};

// Packs the transform for one vec4 uniform: scale in xy, offset in zw.
glm::vec4 TextureTransform(const Material::TextureSlot& slot) {
    return {slot.scale.x, slot.scale.y, slot.offset.x, slot.offset.y};
}

} // namespace

Renderer::Renderer() {
    _lit = Build(LitShaderSource());
    _litPerVertex = Build(LitPerVertexShaderSource());
    _litCutOut = Build(LitCutOutShaderSource());
    _unlit = Build(UnlitShaderSource());
    _unlitStill = Build(UnlitStillShaderSource());
    _particle = Build(ParticleShaderSource());
    _backdrop = Build(BackdropShaderSource());
    // One failed shader turns off all drawing, so the code further down can use every shader
    // pointer without checking it for null.
    _ok = _lit != nullptr && _litPerVertex != nullptr && _litCutOut != nullptr && _unlit != nullptr &&
          _unlitStill != nullptr && _particle != nullptr && _backdrop != nullptr;
    if (!_ok) {
        Log::Error(TAG, "a built-in shader failed; nothing will be drawn");
    }
    _white = SolidTexture(glm::vec4(1.0f));
    // By the usual normal map coding, n = 2c - 1, this colour is (0, 0, 1): a surface without
    // sideways tilt.
    _flatNormal = SolidTexture({0.5f, 0.5f, 1.0f, 1.0f});
    _softDot = SoftDotTexture();
    _quad = QuadMesh();
    glGenBuffers(1, &_instanceBuffer);
    // A core profile context refuses to draw without a bound vertex array, even when no attributes
    // are read; the backdrop uses this one.
    glGenVertexArrays(1, &_emptyVertexArray);
}

Renderer::~Renderer() {
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_emptyVertexArray);
}

void Renderer::Draw() {
    _stats = {};
    if (!_ok) {
        return;
    }
    // Whatever framebuffer is bound on entry counts as the screen, so a FrameTarget that bound its
    // offscreen picture beforehand receives the frame without the renderer knowing of it.
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    // Sorting works on a copy, as the registry must keep its enabling order; assign reuses the
    // vector's memory from frame to frame.
    _cameras.assign(RenderRegistry<Camera>::all().begin(), RenderRegistry<Camera>::all().end());
    // Insertion sort keeps cameras of equal depth in enabling order without the buffer that
    // std::stable_sort would allocate; there are only a few.
    for (size_t i = 1; i < _cameras.size(); ++i) {
        // Lower depths are drawn first, so higher ones end up on top. The strict comparison never
        // swaps equals: depths 1, 0, 1 become 0, 1, 1 with the two 1s in their old order.
        for (size_t j = i; j > 0 && _cameras[j]->depth() < _cameras[j - 1]->depth(); --j) {
            std::swap(_cameras[j], _cameras[j - 1]);
        }
    }
    for (Camera* camera : _cameras) {
        RenderCamera(*camera, static_cast<unsigned int>(screen));
    }
    // The last camera may have drawn into its own target, so the caller's binding is put back. The
    // viewport is not: it stays as the last camera set it.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
}

// Draws this one camera at once, without looking it up in the registry. The statistics start again
// from zero, so afterwards they describe this call alone.
void Renderer::Render(Camera& camera) {
    _stats = {};
    if (!_ok) {
        return;
    }
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    RenderCamera(camera, static_cast<unsigned int>(screen));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
}

void Renderer::RenderCamera(Camera& camera, unsigned int screenFramebuffer) {
    if (camera.targetTexture() != nullptr) {
        camera.targetTexture()->Bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        glViewport(0, 0, Screen::width(), Screen::height());
    }
    // Must come before the clear, so that this too is confined to the camera's rows. Its
    // destructor lifts the limit on both ways out of this method.
    const DrawnRows rows(camera);
    switch (camera.clearFlags()) {
    case CameraClearFlags::SolidColor: {
        glm::vec4 c = camera.backgroundColor();
        glClearColor(c.r, c.g, c.b, c.a);
        // glClear obeys the depth mask: with writes left off, the old depth would survive and hide
        // the new picture.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Depth:
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    if (camera.backdrop() != nullptr) {
        DrawBackdrop(*camera.backdrop());
    }
    glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 projection = camera.projectionMatrix();
    // The height turns projection units into pixels. With a 90 degree vertical field of view
    // projection[1][1] is 1, so a 720 pixel high target gives 1 * 0.5 * 720 = 360 pixels per unit
    // at distance 1.
    const int viewportHeight =
        camera.targetTexture() != nullptr ? camera.targetTexture()->height() : Screen::height();
    // Pixels that one world unit covers one unit in front of the camera.
    Collect(camera, view, projection[1][1] * 0.5f * static_cast<float>(viewportHeight));
    BuildBatches();
    if (_batches.empty()) {
        return;
    }
    size_t bytes = _upload.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Growing to twice the need keeps reallocation rare: 100 instances of 96 bytes take 9600 bytes
    // and reserve 19200, enough for 200. The buffer never shrinks.
    if (bytes > _instanceBufferBytes) {
        _instanceBufferBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceBufferBytes), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old contents so the driver need not wait for the previous frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceBufferBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _upload.data());
    // Uniform values stay with their program, so setting them once per camera serves all of its
    // batches.
    SetCameraUniforms(camera, projection * view);
    for (const Batch& batch : _batches) {
        DrawBatch(batch);
    }
    // Unbinding keeps later buffer calls from altering the last mesh's vertex array. Depth writes
    // go back on so that the next clear reaches the depth buffer.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Fills the target with one triangle and no vertex data, so the vertex shader can tell the corners
// apart only by their index. With depth test and writes off, the picture hides nothing drawn after
// it. It adds to the draw calls but not to the triangle count.
void Renderer::DrawBackdrop(const Texture& picture) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _backdrop->Use();
    glUniform1i(_backdrop->uniforms().mainTexture, 0);
    BindTexture(0, &picture);
    glBindVertexArray(_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++_stats.drawCalls;
}

// Gathers what the camera may see into _items. The items point at instance data owned by _singles
// and by the components, so BuildBatches has to copy it out before any of those change.
void Renderer::Collect(const Camera& camera, const glm::mat4& view, float pixelsPerUnit) {
    unsigned int mask = camera.cullingMask();
    auto visible = [mask](const Component& component) {
        // Masking with 31 keeps the shift within the 32 bits. A culling mask of 5 (binary 101)
        // shows layers 0 and 2.
        return ((mask >> static_cast<unsigned int>(component.gameObject().layer() & 31)) & 1u) != 0;
    };
    auto depthOf = [&view](glm::vec3 world) { return (view * glm::vec4(world, 1.0f)).z; };

    const auto& meshRenderers = RenderRegistry<MeshRenderer>::all();
    _singles.clear();
    _items.clear();
    // Every renderer gets an entry, even one skipped below, so that index i means the same
    // renderer in both lists.
    for (const MeshRenderer* renderer : meshRenderers) {
        _singles.push_back(renderer->instance());
    }
    // _singles is complete now, so pointers into it stay valid.
    for (size_t i = 0; i < meshRenderers.size(); ++i) {
        const MeshRenderer& renderer = *meshRenderers[i];
        if (renderer.mesh() == nullptr || renderer.material() == nullptr ||
            renderer.mesh()->indexCount() == 0 || !visible(renderer)) {
            continue;
        }
        const InstanceData& data = _singles[i];
        const float depth = depthOf(glm::vec3(data.model[3]));
        const Mesh* mesh = renderer.mesh().get();
        if (mesh->lowDetail() != nullptr) {
            // The longest matrix column is the largest axis scale, so a body stretched along one
            // axis is judged by that axis and does not turn coarse too early.
            const float scale =
                std::sqrt(std::max({glm::dot(glm::vec3(data.model[0]), glm::vec3(data.model[0])),
                                    glm::dot(glm::vec3(data.model[1]), glm::vec3(data.model[1])),
                                    glm::dot(glm::vec3(data.model[2]), glm::vec3(data.model[2]))}));
            // Projected diameter: radius 0.5 at scale 2 and depth 10, with 360 pixels per unit,
            // gives 2 * 0.5 * 2 * 360 / 10 = 72. With thresholds of 100 and then 40, DetailFor
            // stops at the second level. The floor on depth prevents division by zero and gives
            // objects at or behind the camera a huge size, hence the finest level.
            const float pixels =
                2.0f * mesh->boundingRadius() * scale * pixelsPerUnit / std::max(depth, 1e-3f);
            mesh = &mesh->DetailFor(pixels);
            // A level may leave a part out: its pieces are drawn with another part's there.
            if (mesh->indexCount() == 0) {
                continue;
            }
        }
        _items.push_back({renderer.material().get(), mesh, &data, nullptr, 1, depth, false,
                          static_cast<int>(_items.size())});
    }
    for (const InstancedRenderer* renderer : RenderRegistry<InstancedRenderer>::all()) {
        if (renderer->mesh() == nullptr || renderer->material() == nullptr || renderer->instances().empty() ||
            renderer->mesh()->indexCount() == 0 || !visible(*renderer)) {
            continue;
        }
        const glm::mat4& parent = renderer->transform().localToWorldMatrix();
        // A crowd is a single item: it is sorted by the depth of its parent's origin, and its
        // copies all use the mesh as given, without a choice of detail level.
        _items.push_back({renderer->material().get(), renderer->mesh().get(), renderer->instances().data(),
                          &parent, static_cast<int>(renderer->instances().size()),
                          depthOf(glm::vec3(parent[3])), false, static_cast<int>(_items.size())});
    }
    for (const ParticleSystem* system : RenderRegistry<ParticleSystem>::all()) {
        if (system->material() == nullptr || system->instances().empty() || !visible(*system)) {
            continue;
        }
        // Particles are already in world space, so there is no parent matrix. The flag marks their
        // first matrix column as centre and size, and the emitter's depth stands for all of them.
        _items.push_back({system->material().get(), _quad.get(), system->instances().data(), nullptr,
                          static_cast<int>(system->instances().size()),
                          depthOf(system->transform().position()), true, static_cast<int>(_items.size())});
    }
}

void Renderer::BuildBatches() {
    auto key = [](const DrawItem& item) {
        bool transparent = item.material->transparent();
        const MaterialSettings& s = item.material->settings();
        // Opaque: group by shader, material and mesh, and within a group near to far, so that the depth
        // test turns away the pixels of the bodies behind before they are shaded. See-through: far to
        // near by slices of depth, and grouped within a slice, so that a school's fins are a few draws
        // rather than one per fish; only see-through parts closer together than a slice may blend in
        // either order. Ties keep the order of collection, so the frame does not flicker between equal
        // choices.
        const float slice = transparent ? -std::floor(item.distance / SEE_THROUGH_SLICE) : 0.0f;
        const float nearFirst = transparent ? 0.0f : item.distance;
        // Tuples compare from left to right: all opaque items precede see-through ones, and the
        // render queue outranks distance. Depths 12.3 and 12.4 both fall in slice -49, while 12.6
        // gives -50 and is drawn earlier, being farther away.
        return std::make_tuple(transparent, s.renderQueue, slice, static_cast<int>(s.shader),
                               item.material->id(), item.mesh->id(), nearFirst, item.order);
    };
    // The collection order makes every key unique, so the result is fixed even though std::sort is
    // not stable.
    std::sort(_items.begin(), _items.end(),
              [&key](const DrawItem& a, const DrawItem& b) { return key(a) < key(b); });
    _batches.clear();
    _upload.clear();
    for (const DrawItem& item : _items) {
        // Comparing with the last batch is enough, since sorting put equal items side by side.
        // See-through items of neighbouring slices also join when nothing else falls between them.
        bool joins = !_batches.empty() && _batches.back().material == item.material &&
                     _batches.back().mesh == item.mesh && _batches.back().particles == item.particles;
        if (!joins) {
            // `first` is where the batch starts in _upload: 3 fish followed by 50 plants give the
            // ranges (0, 3) and (3, 50).
            _batches.push_back(
                {item.material, item.mesh, static_cast<int>(_upload.size()), 0, item.particles});
        }
        for (int i = 0; i < item.count; ++i) {
            // Works on a copy, because applying the parent to the owner's own matrices would move
            // the crowd again with every camera and frame.
            InstanceData data = item.data[i];
            if (item.parent != nullptr) {
                data.model = *item.parent * data.model;
            }
            _upload.push_back(data);
        }
        _batches.back().count += item.count;
    }
}

// Gives the scene shaders the camera, light and water values. The backdrop shader is left out, as
// DrawBackdrop sets the one uniform it needs. GL ignores calls for location -1, so one list of
// calls can serve shaders that use only part of it.
void Renderer::SetCameraUniforms(const Camera& camera, const glm::mat4& viewProjection) {
    glm::vec3 position = camera.transform().position();
    glm::vec3 right = camera.transform().right();
    glm::vec3 up = camera.transform().up();
    // The configured direction may have any length but zero, which normalize cannot turn into a
    // direction.
    glm::vec3 light = glm::normalize(_settings.lightDirection);
    for (const Shader* shader : {_lit.get(), _litPerVertex.get(), _litCutOut.get(), _unlit.get(),
                                 _unlitStill.get(), _particle.get()}) {
        const ShaderUniforms& u = shader->uniforms();
        shader->Use();
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(position));
        glUniform3fv(u.cameraRight, 1, glm::value_ptr(right));
        glUniform3fv(u.cameraUp, 1, glm::value_ptr(up));
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(light));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(_settings.lightColor));
        glUniform3fv(u.ambientColor, 1, glm::value_ptr(_settings.ambientColor));
        glUniform3fv(u.waterColor, 1, glm::value_ptr(_settings.waterColor));
        glUniform2f(u.waterFog, _settings.waterDensity, _settings.fogStart);
        glUniform3fv(u.deepTint, 1, glm::value_ptr(_settings.deepTint));
        // Sends the reciprocal of the depth range: 5 units become 0.2. The floor keeps a range of
        // zero from dividing by zero.
        glUniform2f(u.depthTint, _settings.surfaceHeight, 1.0f / std::max(_settings.depthRange, 1e-3f));
        // Wrapped every ten minutes, so that single precision keeps the bands moving smoothly.
        glUniform2f(u.caustics, static_cast<float>(std::fmod(Time::time(), 600.0)), _settings.caustics);
    }
}

void Renderer::DrawBatch(const Batch& batch) {
    const MaterialSettings& s = batch.material->settings();
    const bool lit = s.shader == ShaderKind::Lit;
    const bool perVertex = batch.mesh->lighting() == Mesh::Lighting::PerVertex;
    // The first match wins, so particle batches use the particle shader whatever their material
    // says. Cut-out counts only together with per-vertex lighting; a per-pixel mesh with that flag
    // still gets the plain lit shader.
    const Shader* shader = batch.particles || s.shader == ShaderKind::Particle ? _particle.get()
                           : lit && perVertex && batch.mesh->cutOut()          ? _litCutOut.get()
                           : lit && perVertex                                  ? _litPerVertex.get()
                           : lit                                               ? _lit.get()
                           : s.distortion != 0.0f                              ? _unlit.get()
                                                                               : _unlitStill.get();
    shader->Use();
    const ShaderUniforms& u = shader->uniforms();
    const Material::TextureSlot& main = batch.material->slot(Material::MAIN);
    const Material::TextureSlot& bump = batch.material->slot(Material::BUMP);
    // White leaves the material's colour unchanged when multiplied in; particles get the soft dot,
    // as a plain white quad would show its square edges.
    const Texture* fallback = batch.particles ? _softDot.get() : _white.get();
    BindTexture(0, main.texture != nullptr ? main.texture.get() : fallback);
    BindTexture(1, bump.texture != nullptr ? bump.texture.get() : _flatNormal.get());
    glUniform4fv(u.mainTransform, 1, glm::value_ptr(TextureTransform(main)));
    glUniform4fv(u.bumpTransform, 1, glm::value_ptr(TextureTransform(bump)));
    glUniform4fv(u.color, 1, glm::value_ptr(s.color));
    glUniform4f(u.specular, s.specular.r, s.specular.g, s.specular.b, s.glossiness);
    glUniform3fv(u.finColor, 1, glm::value_ptr(s.finColor));
    glUniform3fv(u.rimColor, 1, glm::value_ptr(s.rimColor));
    glUniform1f(u.rim, s.rimStrength);
    glUniform1f(u.distortion, s.distortion);
    ApplyDrawState(s);
    // Has to follow ApplyDrawState, which turns culling back on for any material that is not
    // double-sided.
    if (batch.particles || batch.mesh->twoSided()) {
        // Sprites face the camera whichever way they were wound; a two-sided sheet shows both its sides.
        glDisable(GL_CULL_FACE);
    }

    glBindVertexArray(batch.mesh->vertexArray());
    // glVertexAttribPointer records the buffer bound at the time of the call in the mesh's vertex
    // array. The instance attributes are therefore set anew for each batch, as the same mesh may
    // be drawn from another offset next time.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // Byte offset of the batch's first instance: first = 3 gives 3 * 96 = 288.
    size_t base = static_cast<size_t>(batch.first) * sizeof(InstanceData);
    auto instanceAttribute = [&](unsigned int location, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    for (unsigned int column = 0; column < 4; ++column) {
        // A mat4 attribute occupies four consecutive locations, one per column; column 2 starts 32
        // bytes into the instance.
        instanceAttribute(vertex_layout::INSTANCE_MODEL + column, column * sizeof(glm::vec4));
    }
    instanceAttribute(vertex_layout::INSTANCE_COLOUR, offsetof(InstanceData, color));
    instanceAttribute(vertex_layout::INSTANCE_PARAMS, offsetof(InstanceData, params));
    // The null pointer means offset 0 in the index buffer that belongs to the bound vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount(), GL_UNSIGNED_INT, nullptr, batch.count);
    _stats.drawCalls += 1;
    _stats.instances += batch.count;
    // Widened before multiplying, so that a large mesh times many copies does not overflow an int.
    _stats.triangles += static_cast<long long>(batch.mesh->indexCount() / 3) * batch.count;
}

} // namespace engine
