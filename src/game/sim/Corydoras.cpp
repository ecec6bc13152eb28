/*
 * Drives a floor animal that shares the food, boundary and timer code of Shrimp but picks its own
 * states and path. ChangeState chooses a state, sets speed and weave, and schedules its own next
 * call. Update turns the body toward a pellet or the floor box, adds the weave and a sideways
 * drift, steps forward and tips the nose down outside the walking state.
 */
#include "game/sim/Corydoras.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/sim/SteeringMath.h"

#include <cmath>

namespace game {
namespace {

constexpr float REFERENCE_FRAME = 0.03333f;

} // namespace

void Corydoras::Start() {
    FindBody();
    ChangeState();
}

bool Corydoras::IsOutsideBoundary() const {
    // Re-entry still counts as outside for 0.3 seconds, so the animal gets a little past the edge
    // before it turns to feeding.
    return _boundaries.empty() || steering::Now() < enterBoundaryTime + 0.3f;
}

void Corydoras::ChangeState() {
    // Update also calls this directly, so the pending timed call is dropped to keep a single chain
    // of timers.
    CancelInvoke();
    if (const engine::GameObject* pellet = food()) {
        const glm::vec3 v = ToFood(*pellet);
        if (CanReach(*pellet, v)) {
            currentType = ActionType::EAT;
        } else if (glm::length(v) < 0.4f) {
            currentType = ActionType::EAT_WALK;
        } else {
            currentType = ActionType::WALK;
        }
    } else if (IsOutsideBoundary()) {
        currentType = ActionType::WALK;
    } else if (currentType == ActionType::WALK) {
        currentType = engine::R(0.0f, 1.0f) < 0.3f ? ActionType::EAT_WALK : ActionType::EAT;
    } else if (currentType == ActionType::EAT) {
        currentType = ActionType::EAT_WALK;
    } else {
        // After EAT_WALK, four times in five it eats and otherwise it dashes.
        currentType = engine::R(0.0f, 1.0f) >= 0.2f ? ActionType::EAT : ActionType::WALK;
    }
    moving = currentType != ActionType::EAT;

    swingSpeed = engine::R(0.7f, 1.0f);
    swingRange = engine::R(0.0f, 1.0f) < 0.6f ? 0.05f : engine::R(0.1f, 0.25f);
    squeezeAngle = engine::R(5.0f, 20.0f);

    switch (currentType) {
    case ActionType::EAT_WALK:
        moveSpeed = engine::R(0.5f, 2.0f);
        ScheduleChangeState(engine::R(0.5f, 3.0f));
        break;
    case ActionType::EAT:
        moveSpeed = 0.2f;
        ScheduleChangeState(engine::R(1.0f, 6.0f));
        break;
    case ActionType::WALK:
        // A short dash at high speed between feeding spots.
        moveSpeed = 10.0f;
        swingSpeed = 0.3f;
        swingRange = 0.2f;
        ScheduleChangeState(engine::R(1.0f, 1.5f));
        break;
    }
}

void Corydoras::Update() {
    const float dt = engine::Time::deltaTime();
    HoldBodyStill();
    const bool outside = IsOutsideBoundary();

    // A newly chosen pellet is ignored here until the reaction delay set by SelectFood has passed.
    if (const engine::GameObject* pellet = food(); pellet != nullptr && steering::Now() > _foodFindTime) {
        horizontalMove = glm::vec3(0.0f);
        toBoundary = ToFood(*pellet);
        TurnToward(toBoundary, dt * 1.4f);
        if (CanReach(*pellet, toBoundary)) {
            EatFood();
            if (currentType != ActionType::EAT) {
                ChangeState();
            }
        } else if (currentType != ActionType::WALK) {
            ChangeState();
        }
    } else if (outside) {
        toBoundary = CalcIntoBoundaries();
        TurnToward(toBoundary, dt);
        // Runs on each frame spent outside: without a pellet it forces WALK and renews the timer,
        // so the dash lasts until the animal is back.
        ChangeState();
    } else if (prevIsOutside) {
        ChangeState();
        // Drift away from the side the return goal lay on.
        const float goalX = transform().position().x + CalcIntoBoundaries().x;
        // CalcIntoBoundaries gives an offset, so adding the position yields the goal's world x:
        // position 0.5 and offset -0.3 give 0.2, hence a drift of -0.03.
        horizontalMove = goalX > 0.0f ? glm::vec3(-0.03f, 0.0f, 0.0f) : glm::vec3(0.03f, 0.0f, 0.0f);
    }
    prevIsOutside = outside;

    rad = steering::AdvancePhase(rad, swingSpeed);
    // The sideways part stays small against the forward 1: in WALK it peaks at 0.2 * 0.3 = 0.06,
    // about 3.4 degrees.
    const glm::vec3 w = steering::Normalized(transform().rotation() *
                                             glm::vec3(std::sin(rad) * swingRange * swingSpeed, 0.0f, 1.0f));
    transform().set_forward(steering::Normalized(w + horizontalMove));

    pos = transform().localPosition();
    pos += transform().forward() * 0.0015f * moveSpeed * dt / REFERENCE_FRAME;
    pos.y *= 0.95f;
    transform().set_localPosition(pos);

    if (currentType != ActionType::WALK) {
        // Nose down while feeding.
        const glm::vec3 euler = transform().localEulerAngles();
        const glm::quat goal = engine::Transform::FromEuler({squeezeAngle, euler.y, 0.0f});
        transform().set_localRotation(steering::SlerpRotation(transform().localRotation(), goal, dt * 3.0f));
    }
}

} // namespace game
