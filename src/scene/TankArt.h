#pragma once

#include "content/fish/FishCatalogue.h"
#include "engine/core/Component.h"

#include <array>
#include <memory>
#include <vector>

namespace content {
struct FishModel;
}

namespace engine {
class Material;
class Mesh;
class Scene;
class Texture;
} // namespace engine

namespace scene {

// The tank's models in CPU form, built once per template on first use and kept for the process: every
// animal of a template builds its nodes from the same model.
const content::FishModel& AnimalModel(content::FishTemplate shape);

// The tank's pictures and meshes on the GPU, made on first use and shared: one mesh per node of each
// template (drawn instanced across the school), one material per fish type id. Lives on one object of
// the scene, and only when the scene draws (a Renderer is registered); a tank without it simulates
// without drawing, as the tests do.
class TankArt : public engine::Component {
public:
    // The art of the scene being built or run, or nullptr when it does not draw.
    [[nodiscard]] static TankArt* current() { return _current; }
    // Adds the art object to a scene that has a Renderer; does nothing otherwise.
    static void AddTo(engine::Scene& scene);

    // The mesh of node `node` of a template (nullptr for a node without one).
    [[nodiscard]] std::shared_ptr<engine::Mesh> NodeMesh(content::FishTemplate shape, int node);
    // The look of fish type `id`: its painted albedo and light, see-through where the picture is.
    [[nodiscard]] std::shared_ptr<engine::Material> AnimalMaterial(int id);

    // A fish-food flake (thin, turning as it sinks) or a sinking pellet, and their material.
    [[nodiscard]] std::shared_ptr<engine::Mesh> FoodMesh(bool pellet);
    [[nodiscard]] std::shared_ptr<engine::Material> FoodMaterial(bool pellet);

    ~TankArt() override;

private:
    static inline TankArt* _current = nullptr;
    std::array<std::vector<std::shared_ptr<engine::Mesh>>, content::FISH_TEMPLATE_NUM> _meshes;
    std::array<bool, content::FISH_TEMPLATE_NUM> _meshesBuilt{};
    std::array<std::shared_ptr<engine::Material>, content::FISH_TYPE_NUM> _materials;
    std::array<std::shared_ptr<engine::Mesh>, 2> _foodMeshes;
    std::array<std::shared_ptr<engine::Material>, 2> _foodMaterials;
};

} // namespace scene
