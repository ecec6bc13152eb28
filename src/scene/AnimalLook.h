#pragma once

#include "content/fish/FishCatalogue.h"
#include "engine/core/Object.h"
#include "game/sim/FishLook.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

namespace game {
class TailAnimation;
}

namespace scene {

// How an animal is drawn: the renderer nodes of its template's model below the body node, every part
// with the material of the fish type the simulation picks, and the tail waving as fast as the
// animal's tail animation says.
class AnimalLook : public game::FishLook {
public:
    // Name of the node that carries the look (the node the appearance step scales).
    static constexpr const char* NODE_NAME = "Body";
    // The models are drawn at this share of their own size: larger than the simulated bodies, so that
    // the small tetras read as fish at phone size, and small enough that a school has room in the tank.
    static constexpr float MODEL_SCALE = 1.1f;

    explicit AnimalLook(content::FishTemplate shape) : _shape(shape) {}

    [[nodiscard]] content::FishTemplate shape() const { return _shape; }
    // The drawn parts, in the model's node order.
    [[nodiscard]] const std::vector<engine::Handle<engine::MeshRenderer>>& renderers() const {
        return _renderers;
    }

    void SetMaterial(int materialId) override;
    // Which individual this is: fish of one kind differ a little in brightness and hue, each keeping
    // its own look. 0 is the kind's own colours exactly (the shop's pictures).
    void set_individual(std::uint32_t individual);
    [[nodiscard]] glm::vec4 tint() const { return _tint; }
    void Awake() override;
    void LateUpdate() override;

private:
    friend AnimalLook& AddAnimalLook(engine::GameObject& parent, content::FishTemplate shape);

    content::FishTemplate _shape;
    std::vector<engine::Handle<engine::MeshRenderer>> _renderers;
    std::vector<bool> _fins; // per renderer: it draws fins
    engine::Handle<game::TailAnimation> _tail;
    float _tailAmplitude = 0.0f;
    glm::vec4 _tint{1.0f};
};

// Builds the body node of an animal of `shape` under `parent`: the model's nodes with their renderers
// (meshes only when the scene draws) and the template's body animations (the puffer's eyes and fin,
// the ram's mouth, the platy's fins).
AnimalLook& AddAnimalLook(engine::GameObject& parent, content::FishTemplate shape);

// The body node of a template's root object (named after its template): an AnimalLook for the thirteen
// animal templates, a plain FishLook otherwise (drawing a flake or a pellet for the food templates).
game::FishLook& AddBodyLook(engine::GameObject& root);

} // namespace scene
