#pragma once

#include "engine/core/Component.h"

#include <array>
#include <string_view>

namespace game {

// The animation controller of a floor animal: the float parameters "EatSpeed", "WalkSpeed" and
// "SwimSpeed", and the swim cycle on layer 2, whose normalised time runs at "SwimSpeed" loops per
// second. The body renderer reads the parameters to pose the legs.
class ShrimpAnimator : public engine::Component {
public:
    static constexpr int SWIM_LAYER = 2;

    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    // Loops played on the layer; only the swim layer has a cycle, the others read 0.
    [[nodiscard]] float GetNormalizedTime(int layer) const { return layer == SWIM_LAYER ? _swimTime : 0.0f; }

    void Update() override;

private:
    enum Parameter { EAT_SPEED, WALK_SPEED, SWIM_SPEED, PARAMETER_COUNT };
    // The parameter of that name; an unknown name logs an error and gives PARAMETER_COUNT.
    static int IndexOf(std::string_view name);

    std::array<float, PARAMETER_COUNT> _parameters{};
    float _swimTime = 0.0f;
};

} // namespace game
