#include "game/sim/ShrimpAnimator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

float* ShrimpAnimator::Find(std::string_view name) {
    if (name == "EatSpeed") {
        return &_eatSpeed;
    }
    if (name == "WalkSpeed") {
        return &_walkSpeed;
    }
    if (name == "SwimSpeed") {
        return &_swimSpeed;
    }
    engine::Log::Error("ShrimpAnimator", engine::Concat("no parameter ", name));
    return nullptr;
}

void ShrimpAnimator::SetFloat(std::string_view name, float value) {
    if (float* parameter = Find(name)) {
        *parameter = value;
    }
}

float ShrimpAnimator::GetFloat(std::string_view name) const {
    const float* parameter = const_cast<ShrimpAnimator*>(this)->Find(name);
    return parameter != nullptr ? *parameter : 0.0f;
}

void ShrimpAnimator::Update() {
    _swimTime += _swimSpeed * engine::Time::deltaTime();
}

} // namespace game
