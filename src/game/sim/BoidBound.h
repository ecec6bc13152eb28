#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class Boid;

// A sensing volume of a fish: a trigger whose contacts with other fish fill one of the fish's sets.
class BoidBound : public engine::Component {
public:
    engine::Handle<Boid> boid;
    engine::Handle<engine::Collider> Bound;

protected:
    // The fish that owns `other` (found up its ancestors), unless it is this volume's own fish.
    [[nodiscard]] Boid* OtherFish(engine::Collider& other) const;
};

// The awareness volume: fish whose colliders are inside it make up the owner's flock.
class AwarenessBound final : public BoidBound {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The separation volume on the child node "SeparationBound": other separation volumes touching it are
// fish too close to the owner.
class SeparationBound final : public BoidBound {
public:
    static constexpr const char* NODE_NAME = "SeparationBound";

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
