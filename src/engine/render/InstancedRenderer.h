#pragma once

#include "engine/core/Component.h"
#include "engine/render/InstanceData.h"

#include <memory>
#include <vector>

namespace engine {

class Material;
class Mesh;

/// Draws many copies of one mesh in one instanced draw, each with its own InstanceData: the owner
/// fills `instances()` (model matrices relative to this object) whenever the copies move. For crowds
/// that need no game object per copy.
class InstancedRenderer : public Component {
public:
    InstancedRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : _mesh(std::move(mesh)), _material(std::move(material)) {}

    [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    [[nodiscard]] const std::shared_ptr<Material>& material() const { return _material; }
    /// The copies to draw; edit freely between frames.
    [[nodiscard]] std::vector<InstanceData>& instances() { return _instances; }
    [[nodiscard]] const std::vector<InstanceData>& instances() const { return _instances; }

    void OnEnable() override;
    void OnDisable() override;
    ~InstancedRenderer() override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::vector<InstanceData> _instances;
};

} // namespace engine
