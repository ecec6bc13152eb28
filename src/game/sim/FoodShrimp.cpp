/*
 * Sinks a pellet onto the floor plane, keeps it inside the tank and links it to the floor animals.
 * Trigger contacts put it on and take it off an animal's food list, and Ate shrinks it. kill parks
 * it far away, and Step destroys it shortly after.
 */
#include "game/sim/FoodShrimp.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/DataManager.h"
#include "game/sim/Shrimp.h"
#include "game/sim/SteeringMath.h"
#include "game/sim/TankView.h"

#include <algorithm>
#include <cmath>

namespace game {

void FoodShrimp::Awake() {
    ExistNum += 1;
}

void FoodShrimp::OnDestroy() {
    ExistNum = std::max(ExistNum - 1, 0);
}

void FoodShrimp::Start() {
    rb = GetComponent<engine::Rigidbody>();
    engine::GameObject* floor = scene().Find(FLOOR_NAME);
    if (floor == nullptr) {
        scene().Destroy(gameObject());
        return;
    }
    target = floor;
    Step();
}

void FoodShrimp::Update() {
    Step();
}

void FoodShrimp::Step() {
    if (destroyWait > 0) {
        // kill sets 1, so the second Step afterwards reaches 3 and destroys the pellet. The wait
        // gives physics time to report the ended contacts.
        ++destroyWait;
        if (destroyWait == 3) {
            scene().Destroy(gameObject());
        }
        return;
    }
    engine::GameObject* floor = target.get();
    if (floor == nullptr) {
        return;
    }
    const engine::Transform& plane = floor->transform();
    // The plane may be tilted, so its height is taken at the pellet's own x and z; up.y must not
    // be 0. For a level plane at -0.5 and a pellet at 0.3, the result is 0.3 - 0.8 = -0.5.
    const glm::vec3 up = plane.up();
    const glm::vec3 planePosition = plane.position();
    pos = transform().position();
    // The point of the plane straight below or above the pellet.
    const float floorY = pos.y + glm::dot(up, planePosition - pos) / up.y;
    if (falling) {
        rad = steering::AdvancePhase(rad, swingSpeed);
        const float sway = std::sin(rad);
        transform().set_rotation(engine::Transform::FromEuler({-10.0f, -5.0f * sway, 10.0f * sway}));
        if (floorY >= pos.y) {
            falling = false;
            if (engine::Rigidbody* body = rb.get()) {
                body->set_velocity(glm::vec3(0.0f));
                body->set_angularVelocity(glm::vec3(0.0f));
            }
        }
    }
    const float limitX = TankView::FoodLimitX();
    pos.y = std::max(pos.y, floorY);
    pos.z = std::clamp(pos.z, planePosition.z - 0.2f, planePosition.z + 0.2f);
    pos.x = std::clamp(pos.x, -limitX, limitX);
    transform().set_position(pos);
}

void FoodShrimp::Ate() {
    const int old = DataManager::satiety_rate();
    // Outside the plain view a bite can raise the rate to 99 at most, so the step from 99 to 100
    // that shows the bonus happens only in the plain view.
    if (TankView::IsPlainView() || old + 1 < 100) {
        DataManager::set_satiety_rate(old + 1);
        if (old != 100 && std::min(old + 1, 100) == 100) {
            TankView::ShowFeedBonus();
        }
    }
    // From 1.0, 19 bites leave about 0.145 and the next reaches the lower limit. The smaller scale
    // also shortens the distance CanReach accepts.
    scale = std::max(scale - 0.045f, 0.1f);
    transform().set_localScale({scale, scale, scale});
    if (scale <= 0.1f) {
        kill();
    }
}

void FoodShrimp::kill() {
    // A second call would restart the countdown in Step.
    if (destroyWait > 0) {
        return;
    }
    destroyWait = 1;
    if (engine::Rigidbody* body = rb.get()) {
        body->MovePosition(PARKING);
    }
}

void FoodShrimp::OnTriggerEnter(engine::Collider& other) {
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->FoodFound(gameObject());
    }
}

void FoodShrimp::OnTriggerExit(engine::Collider& other) {
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->FoodRemove(gameObject());
    }
}

} // namespace game
