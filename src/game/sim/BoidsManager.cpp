/*
 * Spawns and removes the tank's animals by type id and serves the flock parameters through static
 * accessors. CreateFish turns the id into a template name, then takes the floor path or the
 * flocking path, and each path appends to its own static list. DeleteFish splits ids by the same
 * test, so it searches the list the animal was put in. The accessors look up the scene's manager
 * on each call. Start begins a timer that flips the school between full and reduced speed and
 * re-arms itself; OnDestroy resets the static state, which would otherwise outlive the manager.
 */
#include "game/sim/BoidsManager.h"

#include "content/fish/FishKinds.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/Collider.h"
#include "game/core/DataManager.h"
#include "game/sim/Boid.h"
#include "game/sim/FishType.h"
#include "game/sim/Shrimp.h"

#include <array>

namespace game {
namespace {

// Answers the static getters when no manager exists, with the same values a manager built without
// a def starts from.
const BoidsManagerDef DEFAULTS;
constexpr int MAX_THREADS = 8;

// The template of each body shape, in the order of content::FishTemplate.
using F = FishTemplates;
// Indexed by the shape's numeric value, so the order must match the enum exactly. Too many entries
// fail to compile, but a missing one would leave a null member pointer at the end, so a new shape
// needs its entry here as well.
constexpr std::array<std::string F::*, content::FISH_TEMPLATE_NUM> TEMPLATE_OF = {
    &F::fishTemplate,      &F::rasboraTemplate, &F::rasboraSlimTemplate,  &F::rasboraHanabiTemplate,
    &F::ramireziTemplate,  &F::shrimpTemplate,  &F::corydorasTemplate,    &F::platyTemplate,
    &F::brigittaeTemplate, &F::phantomTemplate, &F::dwarfGouramiTemplate, &F::apistoTemplate,
    &F::pufferTemplate,
};

// The singleton keeps the manager once found, so the steering's reads cost a flag test each.
BoidsManager* Manager() {
    // The scene is checked first, so the singleton is not looked up while there is no scene.
    return engine::Scene::CurrentOrNull() != nullptr ? BoidsManager::instance() : nullptr;
}

} // namespace

// A positive threadCount is taken as it stands, even above MAX_THREADS; zero or a negative count
// uses the available cores, with MAX_THREADS passed as the limit.
BoidsManager::BoidsManager(const BoidsManagerDef& def)
    : _maxFlockSize(def.maxFlockSize), _speed(def.speed), _cohesion(def.cohesion), _alignment(def.alignment),
      _separation(def.separation), _target(def.target), _templates(def.templates),
      _workers(std::make_unique<engine::WorkerPool>(
          def.threadCount > 0 ? def.threadCount : engine::WorkerPool::AvailableCores(MAX_THREADS))) {}

// Defined here because the header only forward-declares WorkerPool, and unique_ptr needs the
// complete type to delete it.
BoidsManager::~BoidsManager() = default;

// The manager keeps ownership, so the pointer must not be held past the manager's life.
engine::WorkerPool* BoidsManager::workers() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_workers.get() : nullptr;
}

// Decides both the spawn path and the list searched on removal. An id listed here needs a template
// with a Shrimp component, or DeleteFish cannot match it.
bool BoidsManager::IsFloorAnimal(int fish_id) {
    return (fish_id >= 11 && fish_id <= 18) || fish_id == 31 || fish_id == 33;
}

bool BoidsManager::IsRamirezi(int fish_id) {
    return fish_id == 9 || fish_id == 10 || fish_id == 29 || fish_id == 30;
}

// Returns a pointer into this manager's own templates, or nullptr for an id outside 0 to
// FISH_TYPE_NUM - 1. The range check comes first because the shape found for the id is used as an
// array index without a further check.
const std::string* BoidsManager::TemplateFor(int fish_id) const {
    if (fish_id < 0 || fish_id >= DataManager::FISH_TYPE_NUM) {
        return nullptr;
    }
    return &(_templates.*TEMPLATE_OF[static_cast<size_t>(content::FishKindOf(fish_id).shape)]);
}

void BoidsManager::CreateFish(int fish_id) {
    const std::string* templateName = TemplateFor(fish_id);
    if (templateName == nullptr) {
        return;
    }
    if (IsFloorAnimal(fish_id)) {
        CreateFloorAnimal(*templateName, fish_id);
    } else {
        CreateFlockingFish(*templateName, fish_id);
    }
}

void BoidsManager::CreateFloorAnimal(const std::string& templateName, int fish_id) {
    engine::GameObject* container = shrimpContainer.get();
    engine::GameObject* animal =
        scene().Instantiate(templateName, container != nullptr ? &container->transform() : nullptr);
    if (animal == nullptr) {
        return;
    }
    // The position is local, so y 0 is the container's own height, and the animal lands within 0.4
    // in x and 0.15 in z of the container's origin.
    const float x = engine::R(-0.4f, 0.4f);
    const float z = engine::R(-0.15f, 0.15f);
    animal->transform().set_localPosition({x, 0.0f, z});
    animal->transform().set_localRotation(
        engine::Transform::FromEuler({0.0f, engine::R(0.0f, 360.0f), 0.0f}));
    shrimpList.emplace_back(animal);
    if (auto* shrimp = animal->GetComponent<Shrimp>()) {
        shrimp->SetFishType(fish_id);
    }
}

void BoidsManager::CreateFlockingFish(const std::string& templateName, int fish_id) {
    engine::GameObject* container = fishContainer.get();
    engine::GameObject* fish =
        scene().Instantiate(templateName, container != nullptr ? &container->transform() : nullptr);
    if (fish == nullptr) {
        return;
    }
    engine::GameObject* bound = levelBound.get();
    // The collider is looked up only while the handle is empty, then reused by later spawns.
    if (!levelBoundCollider && bound != nullptr) {
        levelBoundCollider = bound->GetComponent<engine::BoxCollider>();
    }
    // Without a box the origin stays at the world's zero and levelBoundSize keeps its last value;
    // if that is still zero, the fish starts exactly at the origin.
    glm::vec3 origin(0.0f);
    if (engine::BoxCollider* box = levelBoundCollider.get()) {
        levelBoundSize = box->size();
        origin = box->transform().position();
    }
    // Offsets reach half the size to either side of the box's position: a width of 1.8 gives x
    // offsets from -0.9 to 0.9.
    const glm::vec3 half = levelBoundSize * 0.5f;
    const float x = engine::R(-half.x, half.x);
    const float y = engine::R(-half.y, half.y);
    const float z = engine::R(-half.z, half.z);
    fish->transform().set_position(origin + glm::vec3(x, y, z));
    fish->transform().set_rotation(engine::Transform::FromEuler({0.0f, engine::R(0.0f, 360.0f), 0.0f}));
    fishList.emplace_back(fish);
    if (auto* type = fish->GetComponent<FishType>()) {
        type->SetFishType(fish_id);
    }
    if (IsRamirezi(fish_id)) {
        if (auto* boid = fish->GetComponent<Boid>()) {
            boid->SetRamirezi(true);
        }
    }
}

// Removes the first match in spawn order, so the oldest animal of the type goes first, and changes
// nothing when none matches. The id is compared with the one the component stored, which
// SetFishType may have clamped.
void BoidsManager::DeleteFish(int fish_id) {
    if (IsFloorAnimal(fish_id)) {
        for (auto it = shrimpList.begin(); it != shrimpList.end(); ++it) {
            engine::GameObject* animal = it->get();
            Shrimp* shrimp = animal != nullptr ? animal->GetComponent<Shrimp>() : nullptr;
            if (shrimp != nullptr && shrimp->id() == fish_id) {
                scene().Destroy(*animal);
                // Erasing invalidates the iterator, so the loop must be left right after it.
                shrimpList.erase(it);
                return;
            }
        }
        return;
    }
    for (auto it = fishList.begin(); it != fishList.end(); ++it) {
        engine::GameObject* fish = it->get();
        FishType* type = fish != nullptr ? fish->GetComponent<FishType>() : nullptr;
        if (type == nullptr || type->id() != fish_id) {
            continue;
        }
        // A flocking fish is handed to its Boid with a slot number instead of being destroyed
        // here. It leaves the list at once, so fishCount drops immediately.
        if (auto* boid = fish->GetComponent<Boid>()) {
            boid->kill(killIndex);
        }
        fishList.erase(it);
        // Slots run from 0 to KILL_SLOTS - 1 and wrap, so 200 is followed by 0. A call that finds
        // no fish leaves the slot unchanged.
        killIndex = killIndex + 1 >= KILL_SLOTS ? 0 : killIndex + 1;
        return;
    }
}

float BoidsManager::GetShrimpPlaneY() const {
    engine::GameObject* container = shrimpContainer.get();
    return container != nullptr ? container->transform().position().y : 0.0f;
}

// The current speed is the only record of the phase: 1.0 means full, anything lower means slow.
// The slow phase lasts 15 to 30 seconds, the full one 5 to 10, and each call schedules the next.
void BoidsManager::ToggleGlobalSpeed() {
    float delay = 0.0f;
    if (_globalSpeed >= 1.0f) {
        // This range must stay below 1.0, or the next call would take the slow phase for the full
        // one.
        _globalSpeed = engine::R(0.35f, 0.5f);
        delay = engine::R(15.0f, 30.0f);
    } else {
        _globalSpeed = 1.0f;
        delay = engine::R(5.0f, 10.0f);
    }
    Invoke("ToggleGlobalSpeed", delay, [this] { ToggleGlobalSpeed(); });
}

// The speed starts at 1.0, so this first toggle puts the school straight into a slow phase.
void BoidsManager::Start() {
    ToggleGlobalSpeed();
}

void BoidsManager::OnDestroy() {
    // The lists and the school's speed belong to the tank this manager ran; a new tank starts afresh.
    fishList.clear();
    shrimpList.clear();
    _globalSpeed = 1.0f;
}

int BoidsManager::MaxFlockSize() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_maxFlockSize : DEFAULTS.maxFlockSize;
}

float BoidsManager::Speed() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_speed : DEFAULTS.speed;
}

float BoidsManager::Cohesion() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_cohesion : DEFAULTS.cohesion;
}

float BoidsManager::Alignment() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_alignment : DEFAULTS.alignment;
}

float BoidsManager::Separation() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_separation : DEFAULTS.separation;
}

float BoidsManager::Target() {
    BoidsManager* manager = Manager();
    return manager != nullptr ? manager->_target : DEFAULTS.target;
}

// Without a manager the value is dropped and the getter goes on returning the default. The value
// is stored without a range check; both points hold for the setters below too.
void BoidsManager::set_MaxFlockSize(int value) {
    if (BoidsManager* manager = Manager()) {
        manager->_maxFlockSize = value;
    }
}

void BoidsManager::set_Speed(float value) {
    if (BoidsManager* manager = Manager()) {
        manager->_speed = value;
    }
}

void BoidsManager::set_Cohesion(float value) {
    if (BoidsManager* manager = Manager()) {
        manager->_cohesion = value;
    }
}

void BoidsManager::set_Alignment(float value) {
    if (BoidsManager* manager = Manager()) {
        manager->_alignment = value;
    }
}

void BoidsManager::set_Separation(float value) {
    if (BoidsManager* manager = Manager()) {
        manager->_separation = value;
    }
}

void BoidsManager::set_Target(float value) {
    if (BoidsManager* manager = Manager()) {
        manager->_target = value;
    }
}

} // namespace game
