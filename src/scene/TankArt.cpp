#include "scene/TankArt.h"

#include "content/fish/FishMaterial.h"
#include "content/fish/FishModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <optional>

namespace scene {

const content::FishModel& AnimalModel(content::FishTemplate shape) {
    static std::array<std::optional<content::FishModel>, content::FISH_TEMPLATE_NUM> models;
    auto& model = models[static_cast<size_t>(shape)];
    if (!model) {
        model = content::BuildFishModel(shape);
    }
    return *model;
}

void TankArt::AddTo(engine::Scene& scene) {
    for (engine::FrameSystem* system : scene.systems()) {
        if (dynamic_cast<engine::Renderer*>(system) != nullptr) {
            _current = &scene.CreateObject("TankArt").AddComponent<TankArt>();
            return;
        }
    }
}

TankArt::~TankArt() {
    if (_current == this) {
        _current = nullptr;
    }
}

std::shared_ptr<engine::Mesh> TankArt::NodeMesh(content::FishTemplate shape, int node) {
    const auto index = static_cast<size_t>(shape);
    if (!_meshesBuilt[index]) {
        _meshesBuilt[index] = true;
        for (const content::FishNode& fishNode : AnimalModel(shape).nodes) {
            _meshes[index].push_back(fishNode.mesh.positions.empty() ? nullptr
                                                                     : engine::Mesh::Create(fishNode.mesh));
        }
    }
    const auto& meshes = _meshes[index];
    return node >= 0 && static_cast<size_t>(node) < meshes.size() ? meshes[static_cast<size_t>(node)]
                                                                  : nullptr;
}

std::shared_ptr<engine::Material> TankArt::AnimalMaterial(int id) {
    if (id < 0 || id >= content::FISH_TYPE_NUM) {
        id = 0;
    }
    auto& material = _materials[static_cast<size_t>(id)];
    if (!material) {
        content::FishMaterial look = content::MakeFishMaterial(id);
        // Fins and the shrimps' bodies are see-through where the picture's alpha says so.
        material = engine::Material::Create({.shader = engine::ShaderKind::Lit,
                                             .blend = engine::BlendMode::Alpha,
                                             .renderQueue = 2500,
                                             .specular = look.specular,
                                             .glossiness = look.shininess,
                                             .rimColor = look.rim,
                                             .rimStrength = look.rimStrength,
                                             .finColor = look.finColour});
        material->set_mainTexture(engine::Texture::FromImage(look.albedo));
    }
    return material;
}

} // namespace scene
