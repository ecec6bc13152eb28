#include "scene/TankPlants.h"

#include "content/scenery/Plants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scene/TankArt.h"
#include "scene/TankScenery.h"

#include <cmath>

namespace scene {
namespace {

struct PlantSpot {
    float x;
    float z;
    float height;
    content::PlantKind kind;
};

using content::PlantKind;
// Near the glass only at the sides, so that they frame the fish rather than hide them; the middle row
// stands off centre behind the fishes' box, the far row on the sand's bank.
constexpr PlantSpot SPOTS[] = {
    {-1.95f, -0.75f, 1.425f, PlantKind::Ribbon}, {1.95f, -1.05f, 1.2f, PlantKind::Ribbon},
    {-1.575f, -0.3f, 0.525f, PlantKind::Sword},  {-1.425f, 2.85f, 1.125f, PlantKind::Ribbon},
    {-0.675f, 2.95f, 0.6f, PlantKind::Sword},    {0.975f, 2.9f, 1.35f, PlantKind::Ribbon},
    {1.65f, 2.8f, 0.675f, PlantKind::Sword},     {-2.025f, 3.2f, 1.05f, PlantKind::Ribbon},
    {-0.225f, 3.3f, 0.9f, PlantKind::Ribbon},    {0.45f, 3.25f, 0.525f, PlantKind::Sword},
    {2.175f, 3.3f, 1.2f, PlantKind::Ribbon},
};

// How far a plant's top swings, per world unit of its height.
constexpr float SWAY = 0.05f;
// The shadow at a clump's foot: its width per world unit of the clump's height, and just above the sand.
constexpr float SHADOW_SPREAD = 0.5f;
constexpr float SHADOW_LIFT = 0.004f;

} // namespace

void PlantSway::Update() {
    _phase += RADIANS_PER_SECOND * engine::Time::deltaTime();
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        renderer->SetTailWave(_phase, _amplitude);
    }
}

void AddTankPlants(engine::Scene& scene, engine::GameObject& floor) {
    // Solid leaves lit at their vertices: many thin triangles over few pixels each, which per-pixel
    // light would not improve. Drawn before the sand so that the sand they stand in front of costs little.
    auto material = engine::Material::Create(
        {.doubleSided = true, .renderQueue = 2400, .specular = glm::vec3(0.12f), .rimStrength = 0.2f});
    const float floorZ = floor.transform().position().z;
    std::uint32_t seed = 1;
    for (const PlantSpot& spot : SPOTS) {
        auto mesh = engine::Mesh::Create(content::GrowPlant(spot.kind, spot.height, seed));
        mesh->set_lighting(engine::Mesh::Lighting::PerVertex);
        engine::GameObject& plant = scene.CreateObject("Plant", &floor.transform());
        plant.transform().set_localPosition(
            {spot.x, TankScenery::SandHeight(spot.x, spot.z), spot.z - floorZ});
        plant.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
        plant.AddComponent<PlantSway>(1.7f * static_cast<float>(seed), SWAY * spot.height);
        // A soft shadow where the clump meets the sand, so that it stands in it rather than over it.
        if (TankArt* art = TankArt::current()) {
            engine::GameObject& shadow = scene.CreateObject("Shadow", &plant.transform());
            shadow.AddComponent<engine::MeshRenderer>(art->ShadowMesh(), art->ShadowMaterial());
            shadow.transform().set_localPosition({0.0f, SHADOW_LIFT, 0.0f});
            shadow.transform().set_localScale(
                glm::vec3(spot.height * SHADOW_SPREAD, 1.0f, spot.height * SHADOW_SPREAD));
        }
        ++seed;
    }
}

} // namespace scene
