#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
class BoxCollider;
class Collider;
} // namespace engine

namespace game {

class ITankView;

// The tank's box for the flocking fish: a trigger they must stay inside, shaped by the orientation.
class Boundary : public engine::Component {
public:
    static constexpr glm::vec3 PORTRAIT_SIZE{1.2f, 1.75f, 1.5f};
    static constexpr glm::vec3 LANDSCAPE_SIZE{1.75f, 0.8f, 1.5f};

    void OnScreenRotation();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Handle<engine::BoxCollider> Bound;

private:
    // The view whose rotation event this box follows, from Start to its destruction.
    ITankView* _view = nullptr;
    int _rotationSubscription = 0;
};

} // namespace game
