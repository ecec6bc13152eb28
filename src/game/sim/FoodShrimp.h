#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace game {

// A food pellet for the floor animals: sinks onto the floor plane rocking, stays there and is nibbled
// away, one bite at a time, until the 20th bite removes it.
class FoodShrimp : public engine::Component {
public:
    static constexpr const char* FLOOR_NAME = "ShrimpPlane";
    // Far outside the tank, so that every contact with a removed pellet ends.
    static constexpr glm::vec3 PARKING{100.0f, 100.0f, -100.0f};

    // One bite.
    void Ate();
    // Removes the pellet; only the first call acts.
    void kill();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::Rigidbody> rb;
    float rad = 0.0f;
    float swingSpeed = 0.1f;
    bool falling = true;
    glm::vec3 pos{0.0f};
    float scale = 1.0f;
    int destroyWait = 0;

    // Pellets in existence, from creation to destruction; never below 0.
    static inline int ExistNum = 0;

private:
    void Step();
};

} // namespace game
