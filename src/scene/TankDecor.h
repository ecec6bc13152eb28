#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scene {

// Sways a plant's leaves in the current: the mesh's tail wave (see MeshRenderer::SetTailWave) bends
// each vertex by its height share, slowly, out of step with the plants around it.
class PlantSway : public engine::Component {
public:
    // `phase`: where in its sway it starts, radians; `amplitude`: the top's swing, world units.
    PlantSway(float phase, float amplitude) : _phase(phase), _amplitude(amplitude) {}
    void Update() override;

    static constexpr float RADIANS_PER_SECOND = 0.9f;

private:
    float _phase;
    float _amplitude;
};

// Plants and stones standing on the sand in layers through the tank's depth: a few tall plants and a
// stone near the glass at the sides of the view, framing it; a row of plants and a large stone just
// behind the fishes' box; and a row on the bank at the back, which the water's haze softens. Each casts
// a soft shadow at its foot. They hang below `floor` so that they follow it when the layout moves it,
// and sit in world depth like the sand.
void AddTankDecor(engine::Scene& scene, engine::GameObject& floor);

} // namespace scene
