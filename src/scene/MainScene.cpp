/*
 * Assembles the whole tank scene in one pass, from the save file and the physics world up to the
 * canvas, the clock and the services. The order of the calls carries the dependencies: later steps
 * point at objects that earlier ones made or look them up by name. Components are handed
 * references to one another as they are created, and the geometry struct supplies the positions,
 * the spawn box's size and the flock speed.
 */
#include "scene/MainScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/screens/Menu.h"
#include "game/services/NotificationsManager.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/Boundary.h"
#include "game/sim/FoodShrimp.h"
#include "game/sim/ShrimpBoundary.h"
#include "game/sound/SoundManager.h"
#include "game/text/LanguageHelper.h"
#include "game/time/TimeServer.h"
#include "platform/settings/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "scene/ClockOutcome.h"
#include "scene/DataTransferCanvas.h"
#include "scene/MainCanvas.h"
#include "scene/MossGlass.h"
#include "scene/PhysicsHost.h"
#include "scene/SchoolSensing.h"
#include "scene/ServicesCanvas.h"
#include "scene/TankLayers.h"
#include "scene/TankScenery.h"
#include "scene/TankSounds.h"
#include "scene/TankTemplates.h"

#include <algorithm>

namespace scene {
namespace {

engine::GameObject& Root(engine::Scene& scene, const char* name, glm::vec3 position, int layer = 0) {
    engine::GameObject& object = scene.CreateObject(name);
    object.transform().set_position(position);
    object.set_layer(layer);
    return object;
}

// Hangs one trigger box under the floor, so its position is relative and it moves along when the
// floor does. The collider starts at the portrait size and shares its object with the component
// that refers to it through Bound, so neither outlives the other.
void AddFloorBox(engine::GameObject& floor, glm::vec3 localPosition) {
    engine::GameObject& box = floor.scene().CreateObject("ShrimpBoundary", &floor.transform());
    box.set_layer(TankLayers::FLOOR_BOUNDARY);
    box.transform().set_localPosition(localPosition);
    auto& collider = box.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = game::ShrimpBoundary::PORTRAIT_SIZE, .isTrigger = true});
    box.AddComponent<game::ShrimpBoundary>().Bound = &collider;
}

} // namespace

void BuildMainScene(engine::Scene& scene) {
    BuildMainScene(scene, TankGeometry{});
}

void BuildMainScene(engine::Scene& scene, const TankGeometry& geometry) {
    platform::SaveStore::OpenDefault(platform::DataFolder::path());
    // The language is supplied as a function, so each request reads DataManager's value at that
    // moment instead of a copy taken here.
    game::LanguageHelper::SetLanguageSource([] { return game::DataManager::language(); });

    // The services' answers are run before any other component's frame.
    BuildServiceCalls(scene);
    // The world comes first: bodies and colliders join it when they are enabled.
    auto& physics = scene.CreateObject("Physics").AddComponent<PhysicsHost>(scene);
    SetUpTankLayers(physics.world());
    RegisterTankTemplates(scene);

    Root(scene, "Main Camera", geometry.cameraPosition);

    engine::GameObject& boundary = Root(scene, "Boundary", geometry.boundaryCentre, TankLayers::BOUNDARY);
    auto& box = boundary.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = game::Boundary::PORTRAIT_SIZE, .isTrigger = true});
    boundary.AddComponent<game::Boundary>().Bound = &box;

    engine::GameObject& fishContainer = Root(scene, "FishContainer", glm::vec3(0.0f));

    // Marks out the spawn space. With its collider disabled it stays out of the physics world and
    // causes no contacts; the manager gets the object itself further down.
    engine::GameObject& levelBound = Root(scene, "LevelBound", geometry.spawnCentre, TankLayers::SPAWN_BOX);
    levelBound.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = geometry.spawnSize})
        .set_enabled(false);

    engine::GameObject& floor = Root(scene, game::FoodShrimp::FLOOR_NAME, geometry.floorCentre);
    AddFloorBox(floor, geometry.floorBoxFront);
    AddFloorBox(floor, geometry.floorBoxBack);
    // The floor animals live on the floor and follow it when the layout moves it.
    engine::GameObject& shrimpContainer = scene.CreateObject("ShrimpContainer", &floor.transform());

    auto& sound = Root(scene, "SoundManager", glm::vec3(0.0f)).AddComponent<game::SoundManager>();
    sound.audioClipList = TankSoundClips();

    engine::GameObject& tank = Root(scene, "BoidsManager", glm::vec3(0.0f));
    game::BoidsManagerDef flock;
    flock.speed = geometry.flockSpeed;
    auto& manager = tank.AddComponent<game::BoidsManager>(flock);
    manager.fishContainer = &fishContainer;
    manager.shrimpContainer = &shrimpContainer;
    manager.levelBound = &levelBound;
    // Crowding is fish per unit of volume, so the larger of the two box shapes gives the lower
    // crowding and therefore the larger awareness radius. The value has to be set before the
    // component's first LateUpdate, as its default volume is 1.
    const auto volume = [](glm::vec3 size) { return size.x * size.y * size.z; };
    tank.AddComponent<SchoolSensing>().boxVolume =
        std::max(volume(game::Boundary::PORTRAIT_SIZE), volume(game::Boundary::LANDSCAPE_SIZE));
    BuildTankScenery(scene, geometry);
    BuildMossGlass(scene, geometry);
    // The canvas has to be built before the lookups below, which find UIManager and Canvas by
    // name.
    BuildDataTransferDialog(BuildMainCanvas(scene));

    // The clock sits beside the main screen controller, which starts its first synchronisation.
    if (engine::GameObject* controller = scene.Find("UIManager")) {
        auto& clock = controller->AddComponent<game::TimeServer>();
        // Where the controller exists, Canvas and its children "menu" and "netError" must exist
        // too, because the results of these lookups are used directly. Renaming one of them in the
        // canvas code means renaming it here as well.
        engine::Transform& canvas = scene.Find("Canvas")->transform();
        SubscribeToClock(clock, game::Main::instance(),
                         canvas.Find("menu")->gameObject().GetComponent<game::Menu>());
        clock.errorNotice = &canvas.Find("netError")->gameObject();
    }
    scene.CreateObject("NotificationsManager").AddComponent<game::NotificationsManager>();
    BuildServices(scene);
}

} // namespace scene
