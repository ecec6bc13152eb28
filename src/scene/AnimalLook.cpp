/*
 * Turns a template's model into scene nodes with mesh renderers, then drives their colour,
 * material and tail motion. AddBodyLook chooses by the root object's name: an animal template goes
 * to AddAnimalLook, which builds nodes first, then renderers, then the animations and shadow that
 * rely on them. SetMaterial, set_individual and LateUpdate later walk the renderer list filled
 * there. Without a current TankArt the nodes and renderers still exist, but meshes, materials and
 * the floor shadow are left out.
 */
#include "scene/AnimalLook.h"

#include "content/fish/FishModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/anim/Eye.h"
#include "game/anim/PlatyBone.h"
#include "game/anim/RamireziBone.h"
#include "game/sim/FoodShrimp.h"
#include "game/sim/TailAnimation.h"
#include "scene/FloorShadow.h"
#include "scene/FoodTumble.h"
#include "scene/TankArt.h"
#include "scene/TankTemplates.h"

#include <algorithm>

namespace scene {
namespace {

// How far the tip of the tail swings sideways, as a share of the body's length.
constexpr float TAIL_SWING = 0.09f;

// Measured along z on the body node's own mesh, in model units, so callers apply MODEL_SCALE
// themselves where they need it.
float BodyLength(const content::FishModel& model) {
    const auto& positions = model.nodes[static_cast<size_t>(model.bodyNode)].mesh.positions;
    // With no vertices minmax_element would return the end iterator twice, which must not be
    // dereferenced.
    if (positions.empty()) {
        return 0.0f;
    }
    auto [front, back] = std::minmax_element(
        positions.begin(), positions.end(), [](const glm::vec3& a, const glm::vec3& b) { return a.z < b.z; });
    return back->z - front->z;
}

engine::GameObject* Node(engine::GameObject& body, const char* path) {
    engine::Transform* node = body.transform().Find(path);
    return node != nullptr ? &node->gameObject() : nullptr;
}

// Must run after the model's nodes exist, because the platy's fins are looked up by path below the
// body. `bodyRenderer` is null when the body node has no part other than fins.
void AddBodyAnimation(engine::GameObject& body, content::FishTemplate shape,
                      engine::MeshRenderer* bodyRenderer) {
    switch (shape) {
    case content::FishTemplate::Puffer:
        body.AddComponent<game::Eye>()._skinnedMeshRenderer = bodyRenderer;
        break;
    case content::FishTemplate::Ramirezi:
        body.AddComponent<game::RamireziBone>();
        break;
    case content::FishTemplate::Platy: {
        auto& fins = body.AddComponent<game::PlatyBone>();
        fins.boneL = Node(body, "body/fin.L");
        fins.boneR = Node(body, "body/fin.R");
        break;
    }
    default:
        break;
    }
}

// How far one fish's colours stray from its kind's: a few percent in brightness, less in hue.
constexpr float BRIGHTNESS_SPREAD = 0.07f;
constexpr float HUE_SPREAD = 0.035f;

// Animals are numbered as they are made, so that a tank's fish differ from each other without taking
// numbers from the seeded stream that the simulation replays.
std::uint32_t g_individuals = 0;

// Evenly spread in -1..1 from an individual's number.
float Spread(std::uint32_t individual, std::uint32_t salt) {
    // Unsigned arithmetic wraps, so the multiplications are well defined for any number, and the
    // same individual and salt give the same result again.
    std::uint32_t h = (individual + salt) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The low 16 bits run from 0 to 65535; dividing by 32767.5 gives 0 to 2, so 0 ends at -1 and
    // 65535 at 1.
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// `length` is the drawn length, with MODEL_SCALE already applied: the shadow hangs from the body
// node, which does not carry that scale itself.
void AddFloorShadow(engine::GameObject& body, TankArt& art, float length) {
    engine::GameObject& shadow = body.scene().CreateObject("Shadow", &body.transform());
    shadow.set_layer(body.layer());
    shadow.AddComponent<engine::MeshRenderer>(art.ShadowMesh(), art.ShadowMaterial());
    // Hidden until it has found the sand below the animal: an animal drawn before its first frame, or
    // alone for a thumbnail, would otherwise show it as a dark bar through its own middle.
    shadow.transform().set_localScale(glm::vec3(0.0f));
    // Longer than the body and nearly as wide as long: the sand is seen at a low angle, which flattens
    // the shadow to a soft line below the animal.
    auto& floorShadow = shadow.AddComponent<FloorShadow>(length * 2.0f, length * 1.5f);
    floorShadow.floor = body.scene().Find(game::FoodShrimp::FLOOR_NAME);
}

} // namespace

AnimalLook& AddAnimalLook(engine::GameObject& parent, content::FishTemplate shape) {
    engine::Scene& scene = parent.scene();
    engine::GameObject& body = scene.CreateObject(AnimalLook::NODE_NAME, &parent.transform());
    body.set_layer(parent.layer());
    auto& look = body.AddComponent<AnimalLook>(shape);
    // Counting up before use makes the first animal number 1, as 0 is reserved for the untinted
    // look. No renderers exist yet, so this only sets the tint that the loop below hands out.
    look.set_individual(++g_individuals);
    const content::FishModel& model = AnimalModel(shape);
    TankArt* art = TankArt::current();
    std::vector<engine::GameObject*> nodes;
    for (const content::FishNode& fishNode : model.nodes) {
        // A parent is looked up among the nodes already made, so the model must list parents
        // before their children. A negative index hangs the node directly from the body.
        engine::Transform* nodeParent = fishNode.parent >= 0
                                            ? &nodes[static_cast<size_t>(fishNode.parent)]->transform()
                                            : &body.transform();
        engine::GameObject& node = scene.CreateObject(fishNode.name, nodeParent);
        node.set_layer(parent.layer());
        node.transform().set_localPosition(fishNode.position);
        node.transform().set_localEulerAngles(fishNode.rotation);
        // Only top nodes are scaled, since children inherit it; scaling a child as well would draw
        // it at 1.1 * 1.1 = 1.21.
        if (fishNode.parent < 0) {
            node.transform().set_localScale(glm::vec3(AnimalLook::MODEL_SCALE));
        }
        nodes.push_back(&node);
    }
    engine::MeshRenderer* bodyRenderer = nullptr;
    const std::vector<AnimalPart>& parts = AnimalParts(shape);
    for (size_t i = 0; i < parts.size(); ++i) {
        auto& renderer = nodes[static_cast<size_t>(parts[i].node)]->AddComponent<engine::MeshRenderer>();
        if (art != nullptr) {
            renderer.set_mesh(art->PartMesh(shape, static_cast<int>(i)));
        }
        renderer.set_color(look._tint);
        // The two lists grow together: SetMaterial reads both with the same index.
        look._renderers.emplace_back(renderer);
        look._fins.push_back(parts[i].fins);
        // The first part of the body node that is not fins wins; later ones leave it unchanged.
        if (parts[i].node == model.bodyNode && !parts[i].fins && bodyRenderer == nullptr) {
            bodyRenderer = &renderer;
        }
    }
    // Left in model units, unlike the shadow's length below. A body 2 units long swings by 0.18.
    look._tailAmplitude = TAIL_SWING * BodyLength(model);
    AddBodyAnimation(body, shape, bodyRenderer);
    if (art != nullptr &&
        (shape == content::FishTemplate::Shrimp || shape == content::FishTemplate::Corydoras)) {
        AddFloorShadow(body, *art, BodyLength(model) * AnimalLook::MODEL_SCALE);
    }
    return look;
}

// An object whose name matches no animal and no food still gets a body node with a plain FishLook,
// just with nothing drawn on it.
game::FishLook& AddBodyLook(engine::GameObject& root) {
    for (int i = 0; i < content::FISH_TEMPLATE_NUM; ++i) {
        const auto shape = static_cast<content::FishTemplate>(i);
        if (root.name() == content::TemplateName(shape)) {
            return AddAnimalLook(root, shape);
        }
    }
    engine::GameObject& body = root.scene().CreateObject(AnimalLook::NODE_NAME, &root.transform());
    body.set_layer(root.layer());
    const bool flake = root.name() == FLAKE_TEMPLATE;
    const bool pellet = root.name() == PELLET_TEMPLATE;
    TankArt* art = TankArt::current();
    if (art != nullptr && (flake || pellet)) {
        // The flag picks the food's art: true for a pellet, and false can only mean a flake here.
        body.AddComponent<engine::MeshRenderer>(art->FoodMesh(pellet), art->FoodMaterial(pellet));
        if (flake) {
            body.AddComponent<FoodTumble>();
        }
    }
    return body.AddComponent<game::FishLook>();
}

void AnimalLook::Awake() {
    // May find nothing, for instance on a thumbnail's bare stage; LateUpdate then leaves the tail
    // still.
    _tail = gameObject().GetComponentInParent<game::TailAnimation>();
}

void AnimalLook::set_individual(std::uint32_t individual) {
    if (individual == 0) {
        _tint = glm::vec4(1.0f);
    } else {
        const float brightness = 1.0f + BRIGHTNESS_SPREAD * Spread(individual, 1u);
        const float warmth = HUE_SPREAD * Spread(individual, 2u);
        // Positive warmth raises red and lowers blue while green carries the brightness alone. At
        // the upper limits, brightness 1.07 and warmth 0.035 give about 1.107, 1.07 and 1.033.
        _tint = {brightness * (1.0f + warmth), brightness, brightness * (1.0f - warmth), 1.0f};
    }
    for (const auto& handle : _renderers) {
        if (engine::MeshRenderer* renderer = handle.get()) {
            renderer->set_color(_tint);
        }
    }
}

void AnimalLook::SetMaterial(int materialId) {
    // Called ahead of the art check so that the base class gets the material number even in a
    // scene that does not draw.
    FishLook::SetMaterial(materialId);
    TankArt* art = TankArt::current();
    if (art == nullptr) {
        return;
    }
    for (size_t i = 0; i < _renderers.size(); ++i) {
        if (engine::MeshRenderer* renderer = _renderers[i].get()) {
            renderer->set_material(art->AnimalMaterial(materialId, _fins[i]));
        }
    }
}

void AnimalLook::LateUpdate() {
    game::TailAnimation* tail = _tail.get();
    if (tail == nullptr) {
        return;
    }
    for (const auto& handle : _renderers) {
        if (engine::MeshRenderer* renderer = handle.get()) {
            // All parts get the same phase and amplitude, so that fins and body bend as one.
            renderer->SetTailWave(tail->phase(), _tailAmplitude);
        }
    }
}

} // namespace scene
