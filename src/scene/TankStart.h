#pragma once

#include "engine/core/Component.h"

namespace scene {

// Fills the tank when the scene starts: CreateFish once per shown fish of every type, from id 0 upward;
// then the stored music track, the water sound and the bubbles.
class TankStart : public engine::Component {
public:
    void Start() override;

private:
    static void PlayMusicAndWater();
};

} // namespace scene
