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

// A box lying on the tank floor that the floor animals keep to; widened in landscape.
class ShrimpBoundary : public engine::Component {
public:
    static constexpr glm::vec3 PORTRAIT_SIZE{1.3f, 0.2f, 0.3f};
    static constexpr glm::vec3 LANDSCAPE_SIZE{2.3f, 0.2f, 0.3f};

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
