#pragma once

#include "engine/core/Component.h"

namespace game {

// The body renderer of an animal, on the node whose scale the appearance step sets. The simulation only
// picks the material; drawing it is the renderer's work, which derives from this or reads `material`.
class FishLook : public engine::Component {
public:
    virtual void SetMaterial(int materialId) { _material = materialId; }
    [[nodiscard]] int material() const { return _material; }

private:
    int _material = -1;
};

} // namespace game
