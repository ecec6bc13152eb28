#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/render/InstanceData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class Shader;
class Texture;

/// The light and water of the scene, shared by every Lit material.
struct RenderSettings {
    glm::vec3 lightDirection{0.25f, -0.9f, 0.35f}; ///< the way the light travels (normalised when used)
    glm::vec3 lightColor{1.0f, 0.97f, 0.9f};
    glm::vec3 ambientColor{0.32f, 0.42f, 0.5f};
    glm::vec3 waterColor{0.03f, 0.16f, 0.24f}; ///< what distant bodies fade into
    float waterDensity = 0.03f;                ///< haze per world unit of distance beyond `fogStart`
    float fogStart = 0.0f;       ///< distance from the camera where the haze begins (the front of the water)
    float surfaceHeight = 0.89f; ///< world y of the water's surface
    /// Colour multiplier `depthRange` below the surface and deeper: the water takes the red first.
    glm::vec3 deepTint{0.7f, 0.85f, 0.95f};
    float depthRange = 2.0f; ///< world units from the surface to the full deep tint
    /// How much brighter the light that the surface focuses makes a body just under it, in drifting
    /// bands, fading to nothing 1.25 units below it; 0 for none.
    float caustics = 0.0f;
};

/// Counts of the last Draw or Render call, for benchmarks and diagnostics.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
};

/// Draws the scene in the frame's draw phase: every enabled Camera in order of depth, each showing the
/// MeshRenderers, InstancedRenderers and ParticleSystems on the layers of its culling mask. A mesh with
/// lower levels of detail (Mesh::SetLowDetail) is drawn by the level that its size on screen asks for, and
/// a Lit material on a mesh lit per vertex (Mesh::set_lighting) by the cheaper per-vertex shader (cut out
/// where the mesh asks for it). A level without triangles leaves its object out. Opaque
/// materials go first, sorted so that objects sharing a mesh and a material become one instanced draw;
/// see-through ones follow from far to near in slices of a quarter unit of depth, grouped the same way
/// within each slice. A camera without a target draws into whatever framebuffer
/// is bound when drawing starts (the window, or the FrameTarget's offscreen picture), at the render
/// resolution. Needs a current GL context for its whole life; register after ClearPass.
class Renderer final : public FrameSystem {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False when a built-in shader failed to compile (logged); the renderer then draws nothing.
    [[nodiscard]] bool ok() const { return _ok; }
    [[nodiscard]] RenderSettings& settings() { return _settings; }
    [[nodiscard]] const RenderStats& stats() const { return _stats; }

    void Draw() override;
    /// Draws one camera now into its target texture (or the bound framebuffer): a thumbnail, a test.
    void Render(Camera& camera);

private:
    struct DrawItem {
        const Material* material;
        const Mesh* mesh;
        const InstanceData* data;
        const glm::mat4* parent; // instances are relative to this, or world when null
        int count;
        float distance;
        bool particles;
        int order; // position in collection, to break ties
    };
    struct Batch {
        const Material* material;
        const Mesh* mesh;
        int first;
        int count;
        bool particles;
    };

    void RenderCamera(Camera& camera, unsigned int screenFramebuffer);
    void Collect(const Camera& camera, const glm::mat4& view, float pixelsPerUnit);
    void BuildBatches();
    void SetCameraUniforms(const Camera& camera, const glm::mat4& viewProjection);
    void DrawBatch(const Batch& batch);
    void DrawBackdrop(const Texture& picture);

    bool _ok = false;
    RenderSettings _settings;
    RenderStats _stats;
    std::unique_ptr<Shader> _lit;
    std::unique_ptr<Shader> _litPerVertex;
    std::unique_ptr<Shader> _litCutOut;
    std::unique_ptr<Shader> _unlit;
    std::unique_ptr<Shader> _unlitStill;
    std::unique_ptr<Shader> _unlitCaustic;
    std::unique_ptr<Shader> _particle;
    std::unique_ptr<Shader> _backdrop;
    unsigned int _emptyVertexArray = 0;
    std::shared_ptr<Texture> _white;
    std::shared_ptr<Texture> _softDot;
    std::shared_ptr<Texture> _flatNormal;
    std::unique_ptr<Mesh> _quad;
    unsigned int _instanceBuffer = 0;
    size_t _instanceBufferBytes = 0;
    // Reused every frame so that drawing allocates nothing once warmed up.
    std::vector<Camera*> _cameras;
    std::vector<InstanceData> _singles;
    std::vector<DrawItem> _items;
    std::vector<Batch> _batches;
    std::vector<InstanceData> _upload;
};

} // namespace engine
