#include "scene/AnimalThumbnail.h"

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "scene/AnimalLook.h"
#include "scene/TankArt.h"
#include "scene/TankLayers.h"

#include <cmath>
#include <glm/glm.hpp>

namespace scene {
namespace {

// Far to the side of the tank, near the surface where the water tints least.
constexpr glm::vec3 STAGE{40.0f, 0.7f, 0.0f};
// Head to the right and turned a little toward the viewer.
constexpr float YAW = 112.0f;
constexpr float FIELD_OF_VIEW = 20.0f;
// Share of the picture's side the animal's longest extent fills.
constexpr float FILL = 0.95f;

struct Bounds {
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
};

// The box around every part of the model at rest, in model space.
Bounds ModelBounds(const content::FishModel& model) {
    Bounds bounds;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const glm::mat4 toModel = model.NodeMatrix(static_cast<int>(i));
        for (const glm::vec3& p : model.nodes[i].mesh.positions) {
            const glm::vec3 q(toModel * glm::vec4(p, 1.0f));
            bounds.min = glm::min(bounds.min, q);
            bounds.max = glm::max(bounds.max, q);
        }
    }
    return bounds;
}

} // namespace

std::shared_ptr<engine::RenderTarget> DrawAnimalThumbnail(engine::Scene& scene, engine::Renderer& renderer,
                                                          int id, int size) {
    if (TankArt::current() == nullptr || size <= 0) {
        return nullptr;
    }
    const content::FishKind& kind = content::KindOf(id);
    engine::GameObject& stage = scene.CreateObject("Thumbnail");
    stage.set_layer(TankLayers::THUMBNAIL);
    stage.transform().set_position(STAGE);
    stage.transform().set_eulerAngles({0.0f, YAW, 0.0f});
    AnimalLook& look = AddAnimalLook(stage, kind.shape);
    look.set_individual(0);
    look.SetMaterial(id);
    look.transform().set_localScale(glm::vec3(kind.scale));

    const Bounds bounds = ModelBounds(AnimalModel(kind.shape));
    const float scale = kind.scale * AnimalLook::MODEL_SCALE;
    const glm::vec3 extent = (bounds.max - bounds.min) * scale;
    const glm::vec3 centre = stage.transform().TransformPoint((bounds.min + bounds.max) * 0.5f * scale);
    const float longest = std::max({extent.x, extent.y, extent.z});
    const float distance = longest * 0.5f / FILL / std::tan(glm::radians(FIELD_OF_VIEW * 0.5f));

    engine::GameObject& eye = scene.CreateObject("ThumbnailCamera");
    eye.transform().set_position(centre - glm::vec3(0.0f, 0.0f, distance));
    auto target = engine::RenderTarget::Create(size, size);
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.set_fieldOfView(FIELD_OF_VIEW);
    camera.set_nearClipPlane(distance * 0.1f);
    camera.set_farClipPlane(distance * 10.0f);
    camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
    camera.set_backgroundColor(glm::vec4(0.0f));
    camera.set_cullingMask(1u << TankLayers::THUMBNAIL);
    camera.set_targetTexture(target);
    renderer.Render(camera);
    // The frame's own drawing must not show this camera again.
    camera.set_enabled(false);
    scene.Destroy(eye);
    scene.Destroy(stage);
    return target;
}

} // namespace scene
