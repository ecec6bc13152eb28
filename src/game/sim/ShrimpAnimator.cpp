/*
 * Keeps the float parameters in a fixed array reached by name and, once per update, adds the swim
 * speed times the frame time to a running swim clock.
 */
#include "game/sim/ShrimpAnimator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

int ShrimpAnimator::IndexOf(std::string_view name) {
    if (name == "EatSpeed") {
        return EAT_SPEED;
    }
    if (name == "WalkSpeed") {
        return WALK_SPEED;
    }
    if (name == "SwimSpeed") {
        return SWIM_SPEED;
    }
    engine::Log::Error("ShrimpAnimator", engine::Concat("no parameter ", name));
    // The count doubles as the not-found index, one past the last slot, so callers must compare
    // against it before touching the array.
    return PARAMETER_COUNT;
}

void ShrimpAnimator::SetFloat(std::string_view name, float value) {
    if (const int index = IndexOf(name); index < PARAMETER_COUNT) {
        _parameters[static_cast<size_t>(index)] = value;
    }
}

float ShrimpAnimator::GetFloat(std::string_view name) const {
    const int index = IndexOf(name);
    return index < PARAMETER_COUNT ? _parameters[static_cast<size_t>(index)] : 0.0f;
}

void ShrimpAnimator::Update() {
    // The clock is not wrapped, so it counts whole loops: at speed 2, half a second adds 1.
    _swimTime += _parameters[SWIM_SPEED] * engine::Time::deltaTime();
}

} // namespace game
