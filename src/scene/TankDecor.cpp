#include "scene/TankDecor.h"

#include "content/scenery/Driftwood.h"
#include "content/scenery/Plants.h"
#include "content/scenery/Stones.h"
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

struct StoneSpot {
    float x;
    float z;
    float size;
    float turn; // degrees about the vertical
};

// Off centre: a large stone behind the fishes' box to the right, a smaller one on the bank to the left
// and one near the glass at the left of the view.
constexpr StoneSpot STONES[] = {
    {1.35f, 2.95f, 0.7f, 20.0f},
    {-0.95f, 3.2f, 0.45f, -35.0f},
    {-1.6f, -0.45f, 0.4f, 70.0f},
};

// A branch of driftwood on the sand left of the middle, behind the fishes' box, its tip lifting toward
// the right: where it lies, how long it is and its turn about the vertical (degrees).
constexpr float WOOD_X = -0.35f;
constexpr float WOOD_Z = 2.9f;
constexpr float WOOD_LENGTH = 1.5f;
constexpr float WOOD_TURN = 12.0f;

// How far a plant's top swings, per world unit of its height.
constexpr float SWAY = 0.05f;
// The shadow at a piece's foot: its width per world unit of a clump's height or of a stone's size, and
// just above the sand.
constexpr float SHADOW_SPREAD = 0.5f;
constexpr float STONE_SHADOW_SPREAD = 1.5f;
constexpr float SHADOW_LIFT = 0.004f;

} // namespace

void PlantSway::Update() {
    _phase += RADIANS_PER_SECOND * engine::Time::deltaTime();
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        renderer->SetTailWave(_phase, _amplitude);
    }
}

namespace {

// A soft shadow where a piece of decor meets the sand, so that it stands in the sand rather than over it.
void AddContactShadow(engine::Scene& scene, engine::GameObject& piece, float width) {
    TankArt* art = TankArt::current();
    if (art == nullptr) {
        return;
    }
    engine::GameObject& shadow = scene.CreateObject("Shadow", &piece.transform());
    shadow.AddComponent<engine::MeshRenderer>(art->ShadowMesh(), art->ShadowMaterial());
    shadow.transform().set_localPosition({0.0f, SHADOW_LIFT, 0.0f});
    shadow.transform().set_localScale(glm::vec3(width, 1.0f, width));
}

} // namespace

void AddTankDecor(engine::Scene& scene, engine::GameObject& floor) {
    // Solid leaves and stones lit at their vertices: many small triangles over few pixels each, which
    // per-pixel light would not improve. Drawn before the sand so that the sand they hide costs little.
    auto leaves = engine::Material::Create(
        {.doubleSided = true, .renderQueue = 2400, .specular = glm::vec3(0.12f), .rimStrength = 0.2f});
    auto stone = engine::Material::Create({.renderQueue = 2400,
                                           .specular = glm::vec3(0.1f),
                                           .glossiness = 12.0f,
                                           .rimStrength = 0.15f,
                                           .caustics = true});
    const float floorZ = floor.transform().position().z;
    // Every piece stands on the sand where it lies, turned about the vertical, with its shadow at its foot.
    auto place = [&](const char* name, const engine::MeshData& shape,
                     const std::shared_ptr<engine::Material>& material, float x, float z, float turn,
                     float shadowWidth) -> engine::GameObject& {
        auto mesh = engine::Mesh::Create(shape);
        mesh->set_lighting(engine::Mesh::Lighting::PerVertex);
        engine::GameObject& piece = scene.CreateObject(name, &floor.transform());
        piece.transform().set_localPosition({x, TankScenery::SandHeight(x, z), z - floorZ});
        piece.transform().set_localEulerAngles({0.0f, turn, 0.0f});
        piece.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
        AddContactShadow(scene, piece, shadowWidth);
        return piece;
    };
    std::uint32_t seed = 1;
    for (const PlantSpot& spot : SPOTS) {
        engine::GameObject& plant = place("Plant", content::GrowPlant(spot.kind, spot.height, seed), leaves,
                                          spot.x, spot.z, 0.0f, spot.height * SHADOW_SPREAD);
        plant.AddComponent<PlantSway>(1.7f * static_cast<float>(seed), SWAY * spot.height);
        ++seed;
    }
    for (const StoneSpot& spot : STONES) {
        place("Stone", content::GrowStone(spot.size, seed), stone, spot.x, spot.z, spot.turn,
              spot.size * STONE_SHADOW_SPREAD);
        ++seed;
    }
    place("Driftwood", content::GrowDriftwood(WOOD_LENGTH, seed), stone, WOOD_X, WOOD_Z, WOOD_TURN,
          0.8f * WOOD_LENGTH);
}

} // namespace scene
