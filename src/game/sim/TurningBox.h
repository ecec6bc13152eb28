#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
class BoxCollider;
} // namespace engine

namespace game {

class ITankView;

// A trigger box of the tank whose size follows the screen's orientation: one size in portrait, another in
// landscape, re-applied at every rotation event of the tank view.
class TurningBox : public engine::Component {
public:
    void OnScreenRotation();

    void Start() override;
    void OnDestroy() override;

    engine::Handle<engine::BoxCollider> Bound;

protected:
    TurningBox(glm::vec3 portraitSize, glm::vec3 landscapeSize)
        : _portraitSize(portraitSize), _landscapeSize(landscapeSize) {}

private:
    glm::vec3 _portraitSize;
    glm::vec3 _landscapeSize;
    // The view whose rotation event this box follows, from Start to its destruction.
    ITankView* _view = nullptr;
    int _rotationSubscription = 0;
};

} // namespace game
