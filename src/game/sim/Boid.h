#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Shapes.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Collider;
class Scene;
class Rigidbody;
} // namespace engine

namespace game {

class BoidTarget;
class Boundary;
class TailAnimation;

// The steering of one flocking fish, once per physics step: flock with the fish its volumes sense, stay
// inside the tank's box, chase food ahead of it, and swim in bursts and glides with turns on the spot.
class Boid : public engine::Component {
public:
    void SetRamirezi(bool isRamirezi);
    // Parks the fish in slot `index` far outside the tank; it is destroyed two physics steps later.
    void kill(int index);

    void AddBoidToFlock(Boid& other);
    void RemoveBoidFromFlock(Boid& other);
    void AddBoidToTooClose(Boid& other);
    void RemoveBoidFromTooClose(Boid& other);
    void EnterBoundary(Boundary& boundary);
    void ExitBoundary(Boundary& boundary);

    [[nodiscard]] bool IsOutsideBoundary() const;
    [[nodiscard]] glm::vec3 CalcTowardsCohesion() const;
    [[nodiscard]] glm::vec3 CalcTowardsAlignment() const;
    [[nodiscard]] glm::vec3 CalcTowardsSeparation() const;
    [[nodiscard]] glm::vec3 CalcTowardsTarget();
    [[nodiscard]] glm::vec3 CalcIntoBoundaries() const;
    // How far this fish's body moves this step to keep clear of the bodies it nearly touches.
    [[nodiscard]] glm::vec3 CalcContact() const;
    [[nodiscard]] bool HasTarget();
    void ToggleShortMode();
    void SetPivot();
    void StartPivot();

    // What the fish makes of its sets in one step: the unweighted pulls of its flock and of the fish too
    // close, and the push of the bodies it nearly touches.
    struct Senses {
        glm::vec3 cohesion{0.0f};
        glm::vec3 alignment{0.0f};
        glm::vec3 separation{0.0f};
        glm::vec3 contact{0.0f};
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    [[nodiscard]] const std::vector<engine::Handle<Boid>>& flock() const { return _flock; }
    [[nodiscard]] const std::vector<engine::Handle<Boid>>& tooClose() const { return _tooClose; }
    [[nodiscard]] std::size_t boundaryCount() const { return _boundaries.size(); }

    engine::Handle<TailAnimation> tailAnim;
    engine::Handle<BoidTarget> Target;

    float _turnSensitivity = 2.0f;
    glm::vec3 nextForward{0.0f};
    glm::vec3 toCohesion{0.0f};
    glm::vec3 toAlignment{0.0f};
    glm::vec3 toSeparation{0.0f};
    glm::vec3 toTarget{0.0f};
    glm::vec3 toBoundary{0.0f};
    glm::vec3 slerpedForward{0.0f};
    float angle = 0.0f;
    float speed = 20.0f;
    float prevTime = 0.0f;
    float speedUpDuration = 0.6f;
    float idleDuration = 1.0f;
    bool shortMode = true;
    float pivot = 0.0f;
    float pivotDir = 1.0f;
    float maxSpeed = 28.0f;
    float pivotSpeed = 13.0f;
    bool pivotFlag = true;
    float pivotSpeedDamping = 0.75f;
    int destroyWait = 0;
    bool IsRamirezi = false;
    float minSpeed = 0.0f;
    float enterBoundaryTime = 0.0f;
    glm::vec3 foodVec{0.0f};

private:
    void GainSatiety();
    // Notes where the fish stands as a step begins, for the others to sense. Main thread.
    void StandForStep();
    // Works out this step's senses from where every fish stood as it began. Writes only this fish, so
    // the fish of a school may sense on several threads at once, with the same results.
    void Sense();
    // This step's senses: those worked out as it began, or, for a fish that came too late for that,
    // from where the others stand now.
    [[nodiscard]] Senses TakeSenses();
    // Notes where every enabled fish stands and works out all their senses, on the manager's workers.
    static void SenseSchool(engine::Scene& scene);
    void AdvanceRhythm(float now);
    void TurnAndLimit();

    engine::Handle<engine::Rigidbody> _body;
    engine::Handle<engine::Collider> _bodyShape;
    std::vector<engine::Handle<Boid>> _flock;
    std::vector<engine::Handle<Boid>> _tooClose;
    std::vector<engine::Handle<Boundary>> _boundaries;
    engine::Handle<Boundary> _previousBoundary;

    glm::vec3 _stepPosition{0.0f};
    glm::vec3 _stepForward{0.0f, 0.0f, 1.0f};
    engine::RoundShape _stepBody;
    bool _hasStepBody = false;
    Senses _senses;
    std::uint64_t _sensedInPass = 0;

    // The enabled fish, which sense their sets together before any of them steers.
    static inline std::vector<Boid*> _enabled;
    static inline std::uint64_t _schoolSensedInPass = 0;
};

} // namespace game
