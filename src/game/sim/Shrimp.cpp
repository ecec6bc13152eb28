/*
 * Drives a floor animal with a timed state machine plus steering in each frame. ChangeState picks
 * an action, sets the speeds and schedules its own next run; Update turns toward a chosen pellet
 * and bites it, or lets Move carry the animal forward. FoodFound and FoodRemove maintain the list
 * from which SelectFood takes the nearest pellet, and a new choice restarts the timer with a
 * reaction delay. EnterBoundary and ExitBoundary track the floor boxes that Move steers back to.
 * While swiming is set, ChangeState picks no action and Move ends the swim.
 */
#include "game/sim/Shrimp.h"

#include "content/fish/FishKinds.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/sim/FishLook.h"
#include "game/sim/FoodShrimp.h"
#include "game/sim/ShrimpAnimator.h"
#include "game/sim/ShrimpBoundary.h"
#include "game/sim/SteeringMath.h"
#include "game/sim/TankView.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using steering::Alive;
using steering::Contains;
using steering::Now;

// Steps are scaled to a reference of 30 frames per second.
constexpr float REFERENCE_FRAME = 0.03333f;

} // namespace

void Shrimp::SetFishType(int fish_type) {
    // As in FishType, an id past the list falls back to the last material, and an empty list
    // leaves look and scale alone.
    _id = std::min(fish_type, static_cast<int>(materials.size()) - 1);
    if (_id < 0) {
        _id = fish_type;
        return;
    }
    if (FishLook* look = sm.get()) {
        look->SetMaterial(materials[static_cast<size_t>(_id)]);
    }
    const float x = content::FishKindOf(_id).scale;
    transform().set_localScale({x, x, x});
}

engine::GameObject* Shrimp::food() const {
    return Alive(_food);
}

void Shrimp::FindBody() {
    rb = GetComponent<engine::Rigidbody>();
}

// The feelers' rest angles are recorded before LateUpdate swings them, since it adds the swing to
// these values each time. The animator must be found before ChangeState, which sets its speeds.
void Shrimp::Start() {
    if (engine::GameObject* left = higeL.get()) {
        higeLDefaultRot = left->transform().localEulerAngles();
    }
    if (engine::GameObject* right = higeR.get()) {
        higeRDefaultRot = right->transform().localEulerAngles();
    }
    FindBody();
    anim = GetComponent<ShrimpAnimator>();
    ChangeState();
}

void Shrimp::OnDestroy() {
    // The scheduled call captures this, so it must not stay pending after the animal is gone.
    CancelInvoke();
}

void Shrimp::SetAnim(float eatSpeed, float walkSpeed) {
    if (ShrimpAnimator* animator = anim.get()) {
        animator->SetFloat("EatSpeed", eatSpeed);
        animator->SetFloat("WalkSpeed", walkSpeed);
    }
}

void Shrimp::ScheduleChangeState(float delay) {
    // By name: the call resolves to the animal's own kind, so a corydoras runs its own version.
    Invoke("ChangeState", delay, [this] { ChangeState(); });
}

glm::vec3 Shrimp::ToFood(const engine::GameObject& pellet) const {
    return pellet.transform().position() - transform().position() + foodOffset;
}

// The reach grows with the pellet: 0.08 at scale 1, 0.06 at scale 0.5. The animal must also face
// the goal within 55 degrees, so one standing beside a pellet has to turn first.
bool Shrimp::CanReach(const engine::GameObject& pellet, glm::vec3 toFood) const {
    return steering::Angle(transform().forward(), toFood) < 55.0f &&
           glm::length(toFood) < 0.04f * pellet.transform().localScale().x + 0.04f;
}

Shrimp::ActionType Shrimp::ActionForFood(const engine::GameObject& pellet) const {
    const glm::vec3 v = ToFood(pellet);
    if (CanReach(pellet, v)) {
        return ActionType::EAT;
    }
    return glm::length(v) < 0.4f ? ActionType::EAT_WALK : ActionType::WALK;
}

void Shrimp::ChangeState() {
    // Drops the pending change first, so that a call from Update does not leave a second timer
    // running.
    CancelInvoke();
    // No new timer is set during a swim; Move schedules one when the swim ends.
    if (swiming) {
        return;
    }
    const engine::GameObject* pellet = food();
    // A pellet decides the action by distance and facing. Without one, walking leads to eating and
    // eating to grazing while walking, after which eating follows with a chance of 70% and walking
    // with 30%.
    if (pellet != nullptr) {
        currentType = ActionForFood(*pellet);
    } else if (currentType == ActionType::WALK) {
        currentType = ActionType::EAT;
    } else if (currentType == ActionType::EAT) {
        currentType = ActionType::EAT_WALK;
    } else {
        currentType = engine::R(0.0f, 1.0f) >= 0.3f ? ActionType::EAT : ActionType::WALK;
    }

    switch (currentType) {
    case ActionType::WALK:
        moving = true;
        moveSpeed = 1.7f;
        SetAnim(0.1f, 1.7f);
        ScheduleChangeState(engine::R(1.0f, 3.0f));
        break;
    case ActionType::EAT:
        moving = false;
        moveSpeed = 0.1f;
        SetAnim(1.0f, 0.0f);
        ScheduleChangeState(engine::R(7.0f, 15.0f));
        break;
    case ActionType::EAT_WALK: {
        moving = true;
        // One random factor sets both the ground speed and the walk animation, so the two stay in
        // step.
        const float m = engine::R(0.75f, 1.15f);
        moveSpeed = m;
        SetAnim(0.7f, 1.2f * m);
        ScheduleChangeState(engine::R(1.0f, 5.0f));
        break;
    }
    }

    // Far out sideways with nothing to eat: swim back up and over to the middle.
    const float limit = TankView::IsPortrait() ? 0.4f : 0.8f;
    // SelectFood puts _foodFindTime ahead of the present when a pellet is lost: lost at second 10
    // with a delay of 3, the swim cannot start before second 15. Since moving is required here and
    // ChangeState returns early during a swim, moving stays true until the swim ends.
    if (moving && pellet == nullptr && Now() > _foodFindTime + 2.0f &&
        std::abs(transform().position().x) > limit) {
        swiming = true;
        moveSpeed = 4.0f;
        SetAnim(1.0f, 4.0f);
        // Stays set after the swim itself, until Update has let the animation reach the start of a
        // loop.
        swimingAnim = true;
        if (ShrimpAnimator* animator = anim.get()) {
            animator->SetFloat("SwimSpeed", 1.0f);
        }
    }
}

// The transform is moved directly, so any velocity the physics body has picked up must not add to
// that motion.
void Shrimp::HoldBodyStill() {
    if (engine::Rigidbody* body = rb.get()) {
        body->set_velocity(glm::vec3(0.0f));
        body->set_angularVelocity(glm::vec3(0.0f));
    }
}

void Shrimp::TurnToward(glm::vec3 goal, float fraction) {
    slerpedForward = steering::SlerpDirection(transform().forward(), steering::Normalized(goal), fraction);
    transform().set_forward(slerpedForward);
}

void Shrimp::Nod(float dt) {
    // The phase advances by frame, not by second, and each full turn draws a new depth and pace.
    // At a depth of 2.6 the goal pitch runs from -4.6 to 0.6 degrees, and the blend by dt makes
    // the body follow it softly.
    rad2 += rotSpeed;
    if (rad2 > steering::TWO_PI) {
        rad2 -= steering::TWO_PI;
        rotMultiplier = engine::R(2.0f, 2.6f);
        rotSpeed = engine::R(0.025f, 0.1f);
    }
    rx = std::sin(rad2) * rotMultiplier - 2.0f;
    const glm::vec3 euler = transform().localEulerAngles();
    const glm::quat goal = engine::Transform::FromEuler({rx, euler.y, euler.z});
    transform().set_localRotation(steering::SlerpRotation(transform().localRotation(), goal, dt));
}

void Shrimp::Update() {
    const float dt = engine::Time::deltaTime();
    ShrimpAnimator* animator = anim.get();
    if (!swiming && swimingAnim && animator != nullptr) {
        // The whole part counts finished loops, so 3.05 is just past a loop's start and stops the
        // animation, while 3.6 waits.
        const float loops = animator->GetNormalizedTime(ShrimpAnimator::SWIM_LAYER);
        // The swim cycle is allowed to finish its loop.
        if (loops - std::floor(loops) < 0.1f) {
            swimingAnim = false;
            animator->SetFloat("SwimSpeed", 0.0f);
        }
    }
    HoldBodyStill();
    if (!swiming) {
        Nod(dt);
    }
    // A newly chosen pellet is ignored until the reaction delay set by SelectFood has passed.
    if (const engine::GameObject* pellet = food(); pellet != nullptr && Now() > _foodFindTime) {
        toBoundary = ToFood(*pellet);
        TurnToward(toBoundary, dt * 1.8f);
        if (CanReach(*pellet, toBoundary)) {
            EatFood();
            // In reach, the animal switches to eating, and the return below keeps it on the spot
            // by skipping Move.
            if (currentType != ActionType::EAT) {
                ChangeState();
            }
            return;
        }
        // Out of reach, a standing or grazing animal chooses again so that it closes the distance;
        // one already walking keeps its timer.
        if (currentType != ActionType::WALK) {
            ChangeState();
        }
    }
    if (moving) {
        Move(dt);
    }
}

void Shrimp::Move(float dt) {
    if (swiming) {
        toBoundary = CalcIntoBoundaries() + glm::vec3(0.0f, 0.3f, 0.0f);
        TurnToward(toBoundary, dt * 2.8f);
        // The goal hangs 0.3 above the floor target, so the swim ends in the water and the
        // settling below brings the animal down.
        if (glm::length(toBoundary) < 0.2f) {
            swiming = false;
            currentType = ActionType::WALK;
            moveSpeed = 1.7f;
            if (ShrimpAnimator* animator = anim.get()) {
                animator->SetFloat("WalkSpeed", 1.7f);
            }
            ScheduleChangeState(engine::R(2.0f, 4.0f));
        }
    } else if (IsOutsideBoundary()) {
        toBoundary = CalcIntoBoundaries();
        TurnToward(toBoundary, dt * 0.7f);
    }
    rad = steering::AdvancePhase(rad, 0.1f);
    s = std::sin(rad);
    pos = transform().localPosition();
    // The stride pulses between one and two times its base: at moveSpeed 1.7 it covers 0.00255 to
    // 0.0051 per reference frame. Scaling by dt keeps the speed the same at other frame rates.
    pos += transform().forward() * (std::abs(s) + 1.0f) * 0.0015f * moveSpeed * dt / REFERENCE_FRAME;
    // The height above the container's y 0 shrinks by 2% a frame, so 0.3 falls to about 0.04 after
    // 100 frames. A swimming animal is exempt, or it would be pulled down on its way up.
    if (!swiming) {
        // The animal settles back onto the floor.
        pos.y *= 0.98f;
    }
    transform().set_localPosition(pos);
}

void Shrimp::LateUpdate() {
    const float now = Now();
    if (now > higeWaitTime) {
        higeRot = std::sin(higeRad);
        // Comparing with the previous value catches only the outward crossing of 0.9, so the hold
        // is not triggered again while the feelers stay beyond it or swing back.
        if ((higeRot >= 0.9f && prevHigeRot < 0.9f) || (higeRot <= -0.9f && prevHigeRot > -0.9f)) {
            // The feelers hold at their extreme for 0.5 to 4.5 seconds.
            higeWaitTime = now + static_cast<float>(engine::Ri(1, 10)) * 0.5f;
            higeSpeed = engine::R(0.2f, 0.5f);
        }
        higeRad = steering::AdvancePhase(higeRad, higeSpeed);
        prevHigeRot = higeRot;
    }
    if (engine::GameObject* right = higeR.get()) {
        right->transform().set_localEulerAngles(
            {higeRDefaultRot.x, higeRDefaultRot.y, higeRDefaultRot.z + higeRot * higeRange});
    }
    if (engine::GameObject* left = higeL.get()) {
        left->transform().set_localEulerAngles(
            {higeLDefaultRot.x, higeLDefaultRot.y, higeLDefaultRot.z - higeRot * higeRange});
    }
}

void Shrimp::EatFood() {
    engine::GameObject* pellet = food();
    const float now = Now();
    // Update calls this in each frame within reach; the time check limits the animal to one bite a
    // second.
    if (pellet == nullptr || now <= targetEatTime) {
        return;
    }
    targetEatTime = now + 1.0f;
    if (auto* bites = pellet->GetComponent<FoodShrimp>()) {
        bites->Ate();
    }
}

void Shrimp::FoodFound(engine::GameObject& node) {
    // A pellet reported twice is listed once and does not trigger a new selection.
    if (!Contains(_foodList, &node)) {
        _foodList.emplace_back(&node);
        SelectFood();
    }
}

void Shrimp::FoodRemove(engine::GameObject& node) {
    if (Contains(_foodList, &node)) {
        std::erase(_foodList, engine::Handle<engine::GameObject>(&node));
        SelectFood();
    }
}

void Shrimp::SelectFood() {
    const engine::Handle<engine::GameObject> previous = _food;
    _food = nullptr;
    // Distances are squared, so this limit is about 31.6 units. A removed pellet parked at 100,
    // 100, -100 lies at about 30000 squared from an animal near the origin and is not chosen.
    float best = 1000.0f;
    const glm::vec3 own = transform().position();
    for (size_t i = 0; i < _foodList.size();) {
        engine::GameObject* pellet = Alive(_foodList[i]);
        if (pellet == nullptr) {
            // Erasing moves the next entry into slot i, so i must not advance here.
            _foodList.erase(_foodList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const glm::vec3 d = pellet->transform().position() - own;
        const float distance = glm::dot(d, d);
        // The first of equally near pellets wins.
        if (distance < best) {
            _food = pellet;
            best = distance;
        }
        ++i;
    }
    // Losing the last pellet counts as a change too. The timer and _foodFindTime share the same r,
    // so the next ChangeState and the start of the chase fall at about the same moment.
    if (!(_food == previous)) {
        CancelInvoke();
        const float r = engine::R(1.0f, 4.0f);
        ScheduleChangeState(r);
        _foodFindTime = Now() + r;
    }
}

void Shrimp::EnterBoundary(ShrimpBoundary& boundary) {
    if (!Contains(_boundaries, &boundary)) {
        _boundaries.emplace_back(&boundary);
    }
    _previousBoundary = &boundary;
    // A time of 0 marks that no box has been entered yet. The first entry is set back to -10, so a
    // new animal skips the two-second wait in IsOutsideBoundary.
    enterBoundaryTime = enterBoundaryTime == 0.0f ? -10.0f : Now();
}

void Shrimp::ExitBoundary(ShrimpBoundary& boundary) {
    std::erase(_boundaries, engine::Handle<ShrimpBoundary>(&boundary));
    // A fresh sideways offset at each exit spreads returning animals along the box instead of
    // sending them all to its centre.
    toBoundOffset = engine::R(-0.45f, 0.45f);
}

bool Shrimp::IsOutsideBoundary() const {
    // An animal keeps heading for the goal for two seconds after re-entering.
    return _boundaries.empty() || Now() < enterBoundaryTime + 2.0f;
}

// Returns an offset from the animal, not a position. The box entered last is preferred, even after
// the animal has left it; next comes the parent, and without either the result is zero.
glm::vec3 Shrimp::CalcIntoBoundaries() const {
    const glm::vec3 own = transform().position();
    if (const ShrimpBoundary* boundary = _previousBoundary.get()) {
        return boundary->transform().position() + glm::vec3(toBoundOffset, 0.0f, 0.0f) - own;
    }
    if (const engine::Transform* parent = transform().parent()) {
        return parent->position() - own;
    }
    return glm::vec3(0.0f);
}

} // namespace game
