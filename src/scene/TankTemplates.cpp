/*
 * Describes how each kind of animal and food in the tank is put together, as builder functions
 * that the scene keeps under template names. A builder receives an empty root object and hangs
 * colliders, behaviour components and a visible body on it, then links those parts to one another.
 * The flocking fish share one builder fed from a table of sizes, while shrimp and corydoras share
 * a common base step. Links are made while further components are still being added, so a
 * component has to stay at its address once created.
 */
#include "scene/TankTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/sim/Boid.h"
#include "game/sim/BoidBound.h"
#include "game/sim/BoidTarget.h"
#include "game/sim/Corydoras.h"
#include "game/sim/FishLook.h"
#include "game/sim/FishType.h"
#include "game/sim/Food.h"
#include "game/sim/FoodShrimp.h"
#include "game/sim/Shrimp.h"
#include "game/sim/ShrimpAnimator.h"
#include "game/sim/TailAnimation.h"
#include "scene/AnimalLook.h"
#include "scene/TankLayers.h"

#include <numeric>
#include <string>
#include <vector>

namespace scene {
namespace {

// The body of one flocking-fish template, in world units before the type's scale.
struct FishBodyDef {
    const char* name = "";
    // Becomes the height of the body capsule, which lies along the Z axis; the separation capsule
    // is derived from it too.
    float length = 0.08f;
    float radius = 0.015f;
    // One material per fish type id up to the highest id made from this template.
    int materialCount = 1;
    float awarenessRadius = AWARENESS_RADIUS;
    // Has to exceed the body radius for the separation volume to reach past the flanks: the widest
    // body in the table is 0.026, which leaves 0.004 on each side.
    float separationRadius = 0.03f;
    // Heavy enough that the steady sideways push of the steering stays a faint drift.
    float mass = 10.0f;
};

// A type id n needs a materialCount of at least n + 1, so 33 covers ids 0 to 32; giving a template
// a type with a higher id means raising its count. The entries leave awareness, separation and
// mass at the defaults above, so a change to a default reaches all these fish.
constexpr FishBodyDef FISH_BODIES[] = {
    {.name = "fishTemplate", .length = 0.08f, .radius = 0.014f, .materialCount = 33},
    {.name = "rasboraTemplate", .length = 0.08f, .radius = 0.016f, .materialCount = 6},
    {.name = "rasboraSlimTemplate", .length = 0.07f, .radius = 0.012f, .materialCount = 8},
    {.name = "rasboraHanabiTemplate", .length = 0.06f, .radius = 0.012f, .materialCount = 9},
    {.name = "ramireziTemplate", .length = 0.09f, .radius = 0.024f, .materialCount = 11},
    {.name = "platyTemplate", .length = 0.09f, .radius = 0.022f, .materialCount = 23},
    {.name = "brigittaeTemplate", .length = 0.05f, .radius = 0.01f, .materialCount = 24},
    {.name = "phantomTemplate", .length = 0.09f, .radius = 0.024f, .materialCount = 29},
    {.name = "dwarfGouramiTemplate", .length = 0.1f, .radius = 0.026f, .materialCount = 28},
    {.name = "apistoTemplate", .length = 0.1f, .radius = 0.022f, .materialCount = 31},
    {.name = "pufferTemplate", .length = 0.06f, .radius = 0.02f, .materialCount = 35},
};

constexpr int SHRIMP_MATERIALS = 34;
constexpr int CORYDORAS_MATERIALS = 32;
constexpr float FLOOR_ANIMAL_RADIUS = 0.02f;
// How far a flake is noticed, and a pellet by the floor animals.
constexpr float FLAKE_TRIGGER_SIZE = 0.4f;
constexpr float PELLET_TRIGGER_RADIUS = 0.25f;
// Water slows a sinking pellet to about half a unit per second.
constexpr float PELLET_DRAG = 20.0f;

// Fills the list so that each entry equals its own index: a count of 3 gives 0, 1, 2, and 0 gives
// an empty list. The count must not be negative, because the cast to size_t would turn it into a
// huge size.
std::vector<int> MaterialsUpTo(int count) {
    std::vector<int> materials(static_cast<size_t>(count));
    std::iota(materials.begin(), materials.end(), 0);
    return materials;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, int layer) {
    engine::GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.set_layer(layer);
    return child;
}

game::FishLook& AddBody(engine::GameObject& root) {
    return AddBodyLook(root);
}

// A feeler of the shrimp's model, or a bare node where the model has none.
engine::GameObject& Feeler(engine::GameObject& root, const char* name, glm::vec3 position,
                           glm::vec3 rotation) {
    // A node found in the model keeps its own pose; position and rotation serve only the bare node
    // made below.
    if (engine::Transform* node = root.transform().Find(std::string("Body/body/") + name)) {
        return node->gameObject();
    }
    // Hangs directly from the root and takes over its layer, so the root's layer has to be set
    // before this runs.
    engine::GameObject& feeler = Child(root, name, root.layer());
    feeler.transform().set_localPosition(position);
    feeler.transform().set_localEulerAngles(rotation);
    return feeler;
}

// The root carries the rigidbody and the body capsule, while the two sensing volumes sit on child
// nodes, because a layer belongs to a whole object and each volume needs its own.
void BuildFish(engine::GameObject& root, const FishBodyDef& def) {
    root.set_layer(TankLayers::FISH_BODY);
    root.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = def.mass, .useGravity = false});
    root.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDef{
        .radius = def.radius, .height = def.length, .axis = engine::CapsuleAxis::Z});
    auto& tail = root.AddComponent<game::TailAnimation>();
    auto& boid = root.AddComponent<game::Boid>();
    boid.tailAnim = &tail;
    auto& type = root.AddComponent<game::FishType>();
    type.fishMaterials = MaterialsUpTo(def.materialCount);
    type.sm = &AddBody(root);

    engine::GameObject& awareness = Child(root, AWARENESS_NODE, TankLayers::AWARENESS);
    auto& awarenessVolume = awareness.AddComponent<engine::SphereCollider>(
        engine::SphereColliderDef{.radius = def.awarenessRadius, .isTrigger = true});
    auto& awarenessBound = awareness.AddComponent<game::AwarenessBound>();
    awarenessBound.boid = &boid;
    awarenessBound.Bound = &awarenessVolume;

    engine::GameObject& separation = Child(root, game::SeparationBound::NODE_NAME, TankLayers::SEPARATION);
    // Lengthened by the separation radius at both ends, so the margin exists at nose and tail as
    // well as at the sides: a length of 0.08 gives 0.08 + 2 * 0.03 = 0.14.
    auto& separationVolume = separation.AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDef{.radius = def.separationRadius,
                                   .height = def.length + 2.0f * def.separationRadius,
                                   .axis = engine::CapsuleAxis::Z,
                                   .isTrigger = true});
    auto& separationBound = separation.AddComponent<game::SeparationBound>();
    separationBound.boid = &boid;
    separationBound.Bound = &separationVolume;
}

// Body, trigger and animation parameters shared by shrimp and corydoras.
void BuildFloorAnimal(engine::GameObject& root) {
    root.set_layer(TankLayers::FLOOR_ANIMAL);
    root.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    root.AddComponent<engine::SphereCollider>(
        engine::SphereColliderDef{.radius = FLOOR_ANIMAL_RADIUS, .isTrigger = true});
    root.AddComponent<game::ShrimpAnimator>();
}

void BuildShrimp(engine::GameObject& root) {
    BuildFloorAnimal(root);
    auto& shrimp = root.AddComponent<game::Shrimp>();
    shrimp.materials = MaterialsUpTo(SHRIMP_MATERIALS);
    shrimp.sm = &AddBody(root);
    // Comes after AddBody, since the search path for the feelers starts at the Body node. The
    // fallback poses mirror each other: x changes sign, and a yaw of 345 degrees is the same as
    // -15.
    shrimp.higeR = &Feeler(root, "higeR", {0.004f, 0.004f, 0.02f}, {-20.0f, 15.0f, 0.0f});
    shrimp.higeL = &Feeler(root, "higeL", {-0.004f, 0.004f, 0.02f}, {-20.0f, 345.0f, 0.0f});
}

void BuildCorydoras(engine::GameObject& root) {
    BuildFloorAnimal(root);
    auto& corydoras = root.AddComponent<game::Corydoras>();
    corydoras.materials = MaterialsUpTo(CORYDORAS_MATERIALS);
    corydoras.sm = &AddBody(root);
}

void BuildFlake(engine::GameObject& root) {
    root.set_layer(TankLayers::FLAKE);
    // Switched off until the flake becomes a target.
    auto& trigger = root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = glm::vec3(FLAKE_TRIGGER_SIZE), .isTrigger = true});
    trigger.set_enabled(false);
    root.AddComponent<game::Food>();
    root.AddComponent<game::BoidTarget>().trigger = &trigger;
    AddBody(root);
}

void BuildPellet(engine::GameObject& root) {
    root.set_layer(TankLayers::PELLET);
    // Gravity is not switched off here as it is for the animals, since a pellet has to sink.
    root.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.drag = PELLET_DRAG});
    root.AddComponent<engine::SphereCollider>(
        engine::SphereColliderDef{.radius = PELLET_TRIGGER_RADIUS, .isTrigger = true});
    root.AddComponent<game::FoodShrimp>();
    AddBody(root);
}

} // namespace

void RegisterTankTemplates(engine::Scene& scene) {
    for (const FishBodyDef& def : FISH_BODIES) {
        // Captures def by value, so the stored builder keeps its own sizes and does not depend on
        // the loop variable.
        scene.RegisterTemplate(def.name, [def](engine::GameObject& root) { BuildFish(root, def); });
    }
    scene.RegisterTemplate("shrimpTemplate", BuildShrimp);
    scene.RegisterTemplate("corydorasTemplate", BuildCorydoras);
    scene.RegisterTemplate(FLAKE_TEMPLATE, BuildFlake);
    scene.RegisterTemplate(PELLET_TEMPLATE, BuildPellet);
}

} // namespace scene
