#pragma once

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishModel.h"
#include "engine/core/Component.h"
#include "engine/render/MeshData.h"

#include <array>
#include <memory>
#include <vector>

namespace content {
struct FishModel;
enum class FishDetail;
} // namespace content

namespace engine {
class Material;
class Mesh;
class Renderer;
class Scene;
class Texture;
} // namespace engine

namespace scene {

// The tank's models in CPU form, built once per template and detail on first use and kept for the
// process: every animal of a template builds its nodes from the same model.
const content::FishModel& AnimalModel(content::FishTemplate shape,
                                      content::FishDetail detail = content::FishDetail::Full);

// One drawn part of a model: the solid body of a node or its see-through fins. Fins are drawn after
// every solid body, so that a fin never hides what lies behind it. A mesh with a blend shape stays whole.
struct AnimalPart {
    int node = 0;
    bool fins = false;
    engine::MeshData mesh;
};
// The parts of a template's model in node order, made once per template and detail.
const std::vector<AnimalPart>& AnimalParts(content::FishTemplate shape,
                                           content::FishDetail detail = content::FishDetail::Full);

// The tank's pictures and meshes on the GPU, made on first use and shared: one mesh per node of each
// template (drawn instanced across the school), one material per fish type id. Lives on one object of
// the scene, and only when the scene draws (a Renderer is registered); a tank without it simulates
// without drawing, as the tests do.
class TankArt : public engine::Component {
public:
    // An animal whose body's bounds cover fewer pixels across than this is drawn from the low-detail
    // model, and below FAR_DETAIL_PIXELS from the far one, lit at its vertices as fins are at every level.
    // Every part of it changes level with the body (the body is the first part).
    static constexpr float LOW_DETAIL_PIXELS = 200.0f;
    static constexpr float FAR_DETAIL_PIXELS = 100.0f;

    // The art of the scene being built or run, or nullptr when it does not draw.
    [[nodiscard]] static TankArt* current() { return _current; }
    // Adds the art object to a scene that has a Renderer; does nothing otherwise.
    static void AddTo(engine::Scene& scene);
    // The renderer that draws the scene.
    [[nodiscard]] engine::Renderer& renderer() const { return *_renderer; }

    // The mesh of part `part` of a template (AnimalParts order; nullptr past the end), carrying the
    // part's low and far meshes for animals seen small.
    [[nodiscard]] std::shared_ptr<engine::Mesh> PartMesh(content::FishTemplate shape, int part);
    // The look of fish type `id`: its painted albedo and light, for its solid body or its fins (see-through
    // where the picture is). A body that is see-through itself (a shrimp's) is blended too.
    [[nodiscard]] std::shared_ptr<engine::Material> AnimalMaterial(int id, bool fins = false);

    // A fish-food flake (thin, turning as it sinks) or a sinking pellet, and their material.
    [[nodiscard]] std::shared_ptr<engine::Mesh> FoodMesh(bool pellet);
    [[nodiscard]] std::shared_ptr<engine::Material> FoodMaterial(bool pellet);
    // The soft shadow below an animal of the floor: a flat square of side 1 facing up, and its picture.
    [[nodiscard]] std::shared_ptr<engine::Mesh> ShadowMesh();
    [[nodiscard]] std::shared_ptr<engine::Material> ShadowMaterial();

    ~TankArt() override;

private:
    static inline TankArt* _current = nullptr;
    engine::Renderer* _renderer = nullptr;
    std::array<std::vector<std::shared_ptr<engine::Mesh>>, content::FISH_TEMPLATE_NUM> _meshes;
    std::array<bool, content::FISH_TEMPLATE_NUM> _meshesBuilt{};
    std::array<std::shared_ptr<engine::Material>, content::FISH_TYPE_NUM> _materials;
    std::array<std::shared_ptr<engine::Material>, content::FISH_TYPE_NUM> _finMaterials;
    std::array<std::shared_ptr<engine::Mesh>, 2> _foodMeshes;
    std::array<std::shared_ptr<engine::Material>, 2> _foodMaterials;
    std::shared_ptr<engine::Mesh> _shadowMesh;
    std::shared_ptr<engine::Material> _shadowMaterial;
};

} // namespace scene
