#pragma once

#include "engine/core/Component.h"
#include "engine/render/InstanceData.h"

#include <memory>

namespace engine {

class Material;
class Mesh;

/// Draws a mesh with a material at its game object's world pose (so a node hierarchy moves the parts
/// it carries: fins, feelers, eyes). Renderers sharing a mesh and a material are drawn together in one
/// instanced draw. Drawn while enabled on an active object whose layer the camera's mask includes.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : _mesh(std::move(mesh)), _material(std::move(material)) {}

    [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void set_mesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    [[nodiscard]] const std::shared_ptr<Material>& material() const { return _material; }
    void set_material(std::shared_ptr<Material> material) { _material = std::move(material); }

    /// This object's tint, multiplied into the material's colour (1, 1, 1, 1: none).
    [[nodiscard]] glm::vec4 color() const { return _color; }
    void set_color(glm::vec4 colour) { _color = colour; }

    /// Weight of a blend shape, 0..100 (100: the full shape). Only shape 0 is drawn; others are kept.
    void SetBlendShapeWeight(int index, float weight);
    [[nodiscard]] float GetBlendShapeWeight(int index) const;

    /// Bends the tail: vertices move sideways by amplitude x their tail bend weight (the mesh's extras.x)
    /// x sin(phase - 3 x bend weight), a wave running from head to tail. A tail animation advances the
    /// phase by its waving speed every frame. Amplitude in the mesh's own units; 0 keeps it straight.
    void SetTailWave(float phase, float amplitude) {
        _tailPhase = phase;
        _tailAmplitude = amplitude;
    }

    /// What the renderer draws for this object now (backend use).
    [[nodiscard]] InstanceData instance() const;

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    static constexpr int MAX_WEIGHTS = 4;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    glm::vec4 _color{1.0f};
    float _weights[MAX_WEIGHTS] = {};
    float _tailPhase = 0.0f;
    float _tailAmplitude = 0.0f;
};

} // namespace engine
