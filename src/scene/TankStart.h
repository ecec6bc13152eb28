#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace scene {

// Fills the tank when the scene starts: CreateFish once per shown fish of every type, from id 0 upward;
// then the stored music track and the water sound, as soon as their clips are made, and the bubbles.
class TankStart : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine PlayMusicAndWater();
};

} // namespace scene
