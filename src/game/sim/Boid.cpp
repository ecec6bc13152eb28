#include "game/sim/Boid.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/DataManager.h"
#include "game/sim/BodyContact.h"
#include "game/sim/BoidTarget.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/Boundary.h"
#include "game/sim/SteeringMath.h"
#include "game/sim/TailAnimation.h"
#include "game/sim/TankView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {
namespace {

using steering::Alive;
using steering::Contains;
using steering::Normalized;

// Fish whose senses one thread works out at a time: enough to outweigh handing out a part, few enough
// that a school of a few thousand is shared evenly.
constexpr std::size_t SENSING_PART = 256;

// Where a fish that has never entered a boundary box heads for.
constexpr glm::vec3 TANK_MIDDLE{0.0f, -0.5f, 1.0f};

// A full set refuses newcomers, even nearer ones, and a refused fish is not added when a place
// frees up, only when it enters again.
template <typename T>
void AddCapped(std::vector<engine::Handle<T>>& set, T& member, int cap) {
    if (static_cast<int>(set.size()) < cap && !Contains(set, &member)) {
        set.emplace_back(&member);
    }
}

template <typename T>
void Remove(std::vector<engine::Handle<T>>& set, T& member) {
    std::erase_if(set, [&member](const engine::Handle<T>& entry) { return entry.MadeFrom(&member); });
}

} // namespace

void Boid::Awake() {
    const float s = engine::R(1.0f, 1.05f);
    transform().set_localScale({s, s, s});
    _body = GetComponent<engine::Rigidbody>();
    _bodyShape = GetComponent<engine::Collider>();
    if (engine::Rigidbody* body = _body.get()) {
        // Sensing volumes meet thousands of colliders a second; this spares each contact a search.
        body->set_owner(this);
    }
    prevTime = steering::Now() - engine::R(0.0f, 3.0f);
    ToggleShortMode();
}

// Each call books the next one under the name that SetRamirezi cancels. Short phases last 1 to 5
// seconds, long ones 5 to 15.
void Boid::ToggleShortMode() {
    shortMode = !shortMode;
    const float delay = shortMode ? engine::R(1.0f, 5.0f) : engine::R(5.0f, 15.0f);
    Invoke("ToggleShortMode", delay, [this] { ToggleShortMode(); });
}

// Must follow Awake, whose toggle would turn short mode back on. The pending toggle is cancelled
// because AdvanceRhythm tests shortMode before IsRamirezi, so short mode would hide this fish's
// own rhythm. Passing false only clears the flag; the speed cap and the toggling stay as they are.
void Boid::SetRamirezi(bool isRamirezi) {
    IsRamirezi = isRamirezi;
    if (isRamirezi) {
        maxSpeed = 44.0f;
        shortMode = false;
        CancelInvoke("ToggleShortMode");
    }
}

// Slot 0 lies at z -10, slot 2 at z -20. The body turns kinematic before the move, so its velocity
// no longer carries it along.
void Boid::kill(int index) {
    gameObject().set_name("killedFish" + std::to_string(index));
    destroyWait = 1;
    if (engine::Rigidbody* body = _body.get()) {
        body->set_isKinematic(true);
        body->MovePosition({0.0f, 0.0f, -10.0f - 5.0f * static_cast<float>(index)});
    }
}

void Boid::AddBoidToFlock(Boid& other) {
    AddCapped(_flock, other, BoidsManager::MaxFlockSize());
}

void Boid::RemoveBoidFromFlock(Boid& other) {
    Remove(_flock, other);
}

void Boid::AddBoidToTooClose(Boid& other) {
    AddCapped(_tooClose, other, BoidsManager::MaxFlockSize());
}

void Boid::RemoveBoidFromTooClose(Boid& other) {
    Remove(_tooClose, other);
}

void Boid::EnterBoundary(Boundary& boundary) {
    if (!Contains(_boundaries, &boundary)) {
        _boundaries.emplace_back(&boundary);
    }
    // Kept after the fish leaves, so that CalcIntoBoundaries knows which box to return to.
    _previousBoundary = &boundary;
    // The first entry happens at spawn: the fish is inside at once, not returning.
    enterBoundaryTime = enterBoundaryTime == 0.0f ? -10.0f : steering::Now();
}

void Boid::ExitBoundary(Boundary& boundary) {
    Remove(_boundaries, boundary);
}

// A returning fish counts as outside for another 0.6 seconds, so it swims well in before flocking
// again: entry at 50.0 ends the return at 50.6. The -10 of the first entry is long past at once.
bool Boid::IsOutsideBoundary() const {
    return _boundaries.empty() || steering::Now() < enterBoundaryTime + 0.6f;
}

// The sensing sums read where the fish stood as the step began (StandForStep), not where the fish that
// have already steered this step now head: every fish of a school senses the same school, on any thread.
glm::vec3 Boid::CalcTowardsCohesion() const {
    if (_flock.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 sum(0.0f);
    for (const engine::Handle<Boid>& member : _flock) {
        if (const Boid* boid = member.get()) {
            sum += boid->_stepPosition;
        }
    }
    return Normalized(sum / static_cast<float>(_flock.size()) - _stepPosition);
}

glm::vec3 Boid::CalcTowardsAlignment() const {
    if (_flock.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 sum(0.0f);
    for (const engine::Handle<Boid>& member : _flock) {
        if (const Boid* boid = member.get()) {
            sum += boid->_stepForward;
        }
    }
    return Normalized(sum / static_cast<float>(_flock.size()));
}

glm::vec3 Boid::CalcTowardsSeparation() const {
    if (_tooClose.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 sum(0.0f);
    for (const engine::Handle<Boid>& member : _tooClose) {
        if (const Boid* boid = member.get()) {
            const glm::vec3 away = _stepPosition - boid->_stepPosition;
            sum += away / std::max(glm::dot(away, away), 0.001f);
        }
    }
    return sum / static_cast<float>(_tooClose.size());
}

// Returns the full offset, not a unit vector, so the pull grows with the distance from the box.
glm::vec3 Boid::CalcIntoBoundaries() const {
    const Boundary* boundary = _previousBoundary.get();
    const glm::vec3 goal = boundary != nullptr ? boundary->transform().position() : TANK_MIDDLE;
    return goal - transform().position();
}

glm::vec3 Boid::CalcContact() const {
    if (!_hasStepBody) {
        return glm::vec3(0.0f);
    }
    // The separation volume reaches past the body on every side, so every body near enough to touch
    // is among the fish too close.
    glm::vec3 push(0.0f);
    for (const engine::Handle<Boid>& member : _tooClose) {
        if (const Boid* boid = member.get(); boid != nullptr && boid->_hasStepBody) {
            push += ContactPush(_stepBody, boid->_stepBody);
        }
    }
    return push;
}

void Boid::OnEnable() {
    _enabled.push_back(this);
}

void Boid::OnDisable() {
    std::erase(_enabled, this);
    if (_enabled.empty()) {
        // The next scene counts its passes from 1 again.
        _schoolSensedInPass = 0;
    }
}

void Boid::StandForStep() {
    _stepPosition = transform().position();
    _stepForward = transform().forward();
    const engine::Collider* body = _bodyShape.get();
    _hasStepBody = body != nullptr && body->enabled();
    if (_hasStepBody) {
        _stepBody = engine::RoundShapeOf(body->worldShape());
    }
}

void Boid::Sense() {
    _senses = Senses{.cohesion = CalcTowardsCohesion(),
                     .alignment = CalcTowardsAlignment(),
                     .separation = CalcTowardsSeparation(),
                     .contact = CalcContact()};
    _sensedInPass = _schoolSensedInPass;
}

void Boid::SenseSchool(engine::Scene& scene) {
    _schoolSensedInPass = scene.fixedUpdatePass();
    // Where each fish stands is worked out on this thread, where the transforms keep their matrices;
    // the sums then only read what was noted.
    for (Boid* boid : _enabled) {
        boid->StandForStep();
    }
    const std::size_t parts = (_enabled.size() + SENSING_PART - 1) / SENSING_PART;
    const auto sensePart = [](std::size_t part) {
        const std::size_t end = std::min(_enabled.size(), (part + 1) * SENSING_PART);
        for (std::size_t i = part * SENSING_PART; i < end; ++i) {
            _enabled[i]->Sense();
        }
    };
    if (engine::WorkerPool* workers = BoidsManager::workers()) {
        workers->ForEach(parts, sensePart);
    } else {
        for (std::size_t part = 0; part < parts; ++part) {
            sensePart(part);
        }
    }
}

Boid::Senses Boid::TakeSenses() {
    if (_schoolSensedInPass != scene().fixedUpdatePass()) {
        SenseSchool(scene());
    }
    if (_sensedInPass != scene().fixedUpdatePass()) {
        // Enabled since the school sensed: the others stand where they were noted.
        StandForStep();
        Sense();
    }
    return _senses;
}

// Also refreshes foodVec, which AdvanceRhythm reads for the distance right after this call.
bool Boid::HasTarget() {
    const BoidTarget* target = Alive(Target);
    if (target == nullptr) {
        foodVec = glm::vec3(0.0f);
        return false;
    }
    foodVec = target->transform().position() - transform().position();
    // Food behind the fish is ignored but stays its target.
    return steering::Angle(transform().forward(), foodVec) < 90.0f;
}

// Eats as well as steers: within ZeroDistance it raises the satiety, destroys the food and returns
// zero. Call it once per step, and only where eating is meant to happen.
glm::vec3 Boid::CalcTowardsTarget() {
    BoidTarget* target = Alive(Target);
    if (target == nullptr) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 d = target->transform().position() - transform().position();
    const float distance = glm::length(d);
    if (distance <= target->ZeroDistance) {
        GainSatiety();
        scene().Destroy(target->gameObject());
        Target = nullptr;
        return glm::vec3(0.0f);
    }
    return distance > 0.00001f ? d / distance : glm::vec3(0.0f);
}

void Boid::GainSatiety() {
    // 20 with one fish, 10 with two, 7 with three, 5 with four or more; halves round to even.
    const int fishCount = std::max(BoidsManager::fishCount(), 1);
    const int gain =
        static_cast<int>(std::nearbyint(100.0f / static_cast<float>(std::min(5 * fishCount, 20))));
    const int old = DataManager::satiety_rate();
    // While another screen covers the tank, eating never fills the satiety to 100.
    if (!TankView::IsPlainView() && old + gain >= 100) {
        return;
    }
    DataManager::set_satiety_rate(old + gain);
    // The bonus belongs to the moment satiety reaches 100. From 95 a gain of 10 makes 105, which
    // counts as 100 and shows it; eating at 100 already does not.
    if (old != 100 && std::min(old + gain, 100) == 100) {
        TankView::ShowFeedBonus();
    }
}

// Called when a glide begins and when a turn has died out, so one long glide can hold several
// turns. Cancelling first leaves at most one turn pending.
void Boid::SetPivot() {
    CancelInvoke("StartPivot");
    if (idleDuration > 0.0f && pivotFlag && steering::Now() < prevTime + idleDuration) {
        Invoke("StartPivot", engine::R(0.2f, 1.0f), [this] { StartPivot(); });
    }
}

void Boid::StartPivot() {
    // The glide is tested again because FixedUpdate may have zeroed idleDuration since this was
    // booked, when the fish left its box. In about a third of the cases no turn starts, and none
    // follows until the next cycle.
    if (idleDuration > 0.0f && engine::R(0.0f, 1.0f) < 0.65f) {
        pivot = pivotDir;
        pivotSpeedDamping = engine::R(0.6f, 0.75f);
    }
}

// A cycle counts from prevTime: glide for idleDuration, burst for speedUpDuration, then draw new
// lengths. With prevTime 10, idle 1 and burst 0.6, the fish glides until 11, bursts until 11.6 and
// starts over.
void Boid::AdvanceRhythm(float now) {
    if (HasTarget()) {
        pivot = 0.0f;
        // With maxSpeed 28 the chase is held to about 22, and rises to 33.6 for the last 0.1
        // units.
        const float limit = glm::length(foodVec) < 0.1f ? maxSpeed * 1.2f : maxSpeed * 0.786f;
        speed = std::min(limit, speed + 10.0f);
        return;
    }
    if (now <= prevTime + idleDuration) {
        return; // still gliding
    }
    // The school's factor applies after the cap: 20 + 15 is cut to 28, and a factor of 0.5 makes
    // it 14.
    speed = std::min(maxSpeed, speed + 15.0f) * BoidsManager::globalSpeed();
    if (now <= prevTime + idleDuration + speedUpDuration) {
        return;
    }
    prevTime = now;
    if (shortMode) {
        speedUpDuration = engine::R(0.05f, 0.2f);
        idleDuration = engine::R(0.3f, 1.0f);
    } else if (IsRamirezi) {
        speedUpDuration = engine::R(0.8f, 2.0f);
        idleDuration = engine::R(3.0f, 7.0f);
    } else {
        speedUpDuration = engine::R(1.05f, 2.25f);
        idleDuration = engine::R(0.3f, 4.0f);
    }
    if (IsOutsideBoundary()) {
        // Without a glide the bursts follow one another until the fish is back inside; SetPivot
        // then books no turn.
        idleDuration = 0.0f;
    }
    pivotDir = engine::Ri(0, 2) == 0 ? -1.0f : 1.0f;
    SetPivot();
}

void Boid::FixedUpdate() {
    if (destroyWait > 0) {
        ++destroyWait;
        if (destroyWait == 3) {
            scene().Destroy(gameObject());
        }
        return;
    }
    const float now = steering::Now();
    const float dt = engine::Time::fixedDeltaTime();
    const Senses senses = TakeSenses();
    nextForward = toCohesion = toAlignment = toSeparation = toTarget = toBoundary = glm::vec3(0.0f);

    // Slow fish steer less hard.
    float k = speed >= 2.0f ? std::min(speed, 14.0f) / 14.0f : 2.0f / 14.0f;
    if (IsOutsideBoundary()) {
        // Outside the box the fish ignores its flock, all but separation.
        toBoundary = 25.0f * k * CalcIntoBoundaries();
        idleDuration = 0.0f;
        minSpeed = 22.0f;
        k = 0.5f;
    } else {
        toCohesion = senses.cohesion;
        toAlignment = senses.alignment;
        minSpeed = 0.0f;
    }
    toSeparation = senses.separation;
    toCohesion *= k * BoidsManager::Cohesion();
    toAlignment *= k * BoidsManager::Alignment();
    toSeparation *= k * BoidsManager::Separation();

    speed = std::max(minSpeed, 0.96f * speed);
    AdvanceRhythm(now);

    float t = 0.0f;
    if (HasTarget()) {
        toTarget = k * BoidsManager::Target() * CalcTowardsTarget();
        nextForward = Normalized(toTarget);
        t = _turnSensitivity * dt * std::max(speed, 2.0f);
    } else {
        const glm::vec3 sum = toCohesion + toAlignment + toBoundary + toSeparation;
        // The factor 0.05 keeps flocking fish nearly level.
        nextForward = Normalized({sum.x, 0.05f * sum.y, sum.z});
        t = 0.5f * _turnSensitivity * dt * std::max(speed, 5.0f);
    }

    const glm::vec3 heading = transform().forward();
    slerpedForward = steering::SlerpDirection(heading, nextForward, t);
    float a = steering::Angle(heading, slerpedForward);
    if (heading.z * slerpedForward.x - heading.x * slerpedForward.z < 0.0f) {
        a = -a;
    }
    angle += 0.35f * (a - angle);

    // A sharp turn ends the glide after a tenth of its length.
    if (speed < 28.0f && std::abs(angle) >= 4.0f) {
        speed = 28.0f;
        prevTime = now - 0.9f * idleDuration;
    }
    if (glm::dot(slerpedForward, slerpedForward) >= 1e-10f && (speed > 1.0f || std::abs(angle) > 1.0f)) {
        transform().set_forward(slerpedForward);
    }

    if (engine::Rigidbody* body = _body.get()) {
        glm::vec3 velocity = transform().forward() * speed * BoidsManager::Speed();
        if (speed <= 2.0f) {
            velocity.y += 0.01f;
        }
        // Bodies that nearly touch part at once, whatever the steering says.
        velocity += senses.contact / dt;
        body->set_velocity(velocity);
        body->AddForce({1.0f, 0.0f, 0.0f});
    }
    if (TailAnimation* tail = tailAnim.get()) {
        tail->set_speed(speed <= 2.0f ? 2.0f : std::clamp(0.5f * speed, 2.0f, 20.0f));
    }
    TurnAndLimit();
}

void Boid::TurnAndLimit() {
    const glm::vec3 euler = transform().localEulerAngles();
    // Angles above 180 are made negative before clamping; otherwise a slight pitch of 350, meaning
    // -10, would become 50.
    const float pitch = std::clamp(euler.x > 180.0f ? euler.x - 360.0f : euler.x, -50.0f, 50.0f);
    float yaw = euler.y;
    if (pivot != 0.0f) {
        // Each step turns by pivot times pivotSpeed while pivot shrinks. From 1 with a damping of
        // 0.75 it takes nine steps to fall below 0.1, about 48 degrees in all.
        yaw += pivot * pivotSpeed;
        pivot *= pivotSpeedDamping;
        if (std::abs(pivot) < 0.1f) {
            pivot = 0.0f;
            SetPivot();
        }
    }
    transform().set_localEulerAngles({pitch, yaw, euler.z});
    glm::vec3 position = transform().position();
    if (position.z < 0.0f) {
        position.z = 0.0f;
        transform().set_position(position);
    }
}

} // namespace game
