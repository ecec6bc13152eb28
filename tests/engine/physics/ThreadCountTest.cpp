// A crowded school stepped by worlds with different numbers of threads: every world must make the same
// calls in the same order, and stand on exactly the pairs that a test of every pair finds.
#include "PhysicsSceneTest.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using physics_test::AWARENESS_LAYER;
using physics_test::BODY_LAYER;
using physics_test::BOUNDARY_LAYER;
using physics_test::SEPARATION_LAYER;

// Equality compares all four fields, so the same pair told in another step, or with self and other
// swapped, counts as a difference.
struct Call {
    int step;
    int self;
    int other;
    bool enter;
    friend bool operator==(const Call&, const Call&) = default;
};

// Writes each call with the ids of the two objects; every collider's object carries one.
class Recorder : public engine::Component {
public:
    // Keeps references to the school's log and step counter, so a call is stamped with the step
    // current when it is made.
    Recorder(int ownId, std::vector<Call>& calls, const int& step) : id(ownId), _calls(calls), _step(step) {}
    void OnTriggerEnter(engine::Collider& other) override { Record(other, true); }
    void OnTriggerExit(engine::Collider& other) override { Record(other, false); }

    const int id;

private:
    void Record(engine::Collider& other, bool enter) {
        const Recorder* recorder = other.GetComponent<Recorder>();
        _calls.push_back(Call{_step, id, recorder != nullptr ? recorder->id : -1, enter});
    }
    std::vector<Call>& _calls;
    const int& _step;
};

// Switches its own collider off at every fifth call it hears: pairs end in the middle of the calls.
class Skittish : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider&) override {
        // Only enters advance the count. The fifth switches the collider off while the world is
        // still making the step's calls, so what follows from that must come out alike for every
        // thread count.
        if (++_heard % 5 == 0) {
            GetComponent<engine::Collider>()->set_enabled(false);
        }
    }

private:
    int _heard = 0;
};

class School {
public:
    explicit School(int threads)
        : _world(_scene, engine::PhysicsWorldDef{.gravity = {}, .threadCount = threads}) {
        physics_test::UseFishLayers(_world);
        engine::GameObject& tank = Object("tank", BOUNDARY_LAYER, nullptr);
        tank.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.size = glm::vec3(0.8f), .isTrigger = true});
        for (int i = 0; i < 400; ++i) {
            AddFish();
        }
    }

    void Step() {
        // Counted first, so the calls of the first step carry 1. Calls that Churn provokes
        // afterwards carry the number of the step just done.
        ++_step;
        _scene.RunFixedUpdate();
        _world.PhysicsStep(engine::Time::FIXED_STEP);
    }

    // What game code does between steps: a jump, a collider off and on, a fish gone and a new one.
    void Churn() {
        std::uniform_int_distribution<std::size_t> pick(0, _fish.size() - 1);
        engine::GameObject& jumper = *_fish[pick(_random)];
        jumper.transform().set_position(jumper.transform().position() + glm::vec3(0.3f, 0.0f, 0.0f));
        // This pick and the next are separate draws, usually of different fish, so a fish switched
        // off here can stay off for several steps.
        _fish[pick(_random)]->GetComponent<engine::Collider>()->set_enabled(false);
        _fish[pick(_random)]->GetComponent<engine::Collider>()->set_enabled(true);
        std::size_t gone = pick(_random);
        _scene.Destroy(*_fish[gone]);
        // The pointer leaves the list before RemoveDestroyed frees the object. Erasing keeps the
        // order of the rest, so an index drawn later means the same fish in every school.
        _fish.erase(_fish.begin() + static_cast<std::ptrdiff_t>(gone));
        _scene.RemoveDestroyed();
        AddFish();
    }

    [[nodiscard]] const std::vector<Call>& calls() const { return _calls; }
    [[nodiscard]] std::size_t overlapCount() const { return _world.overlapCount(); }

    // The pairs standing now, by testing every pair of colliders that take part.
    [[nodiscard]] std::size_t CountOverlapsOneByOne() const {
        std::vector<engine::Collider*> colliders;
        for (engine::GameObject* root : _scene.Roots()) {
            Collect(*root, colliders);
        }
        std::size_t count = 0;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            for (std::size_t j = i + 1; j < colliders.size(); ++j) {
                const engine::Collider& a = *colliders[i];
                const engine::Collider& b = *colliders[j];
                engine::Rigidbody* bodyA = a.attachedRigidbody();
                engine::Rigidbody* bodyB = b.attachedRigidbody();
                // Comparing bodies rules out the colliders of one fish, and also two colliders
                // without a body, since both pointers are then null. Tank against fish passes:
                // null against the fish's body.
                if (_world.LayersMeet(a.layer(), b.layer()) && (a.isTrigger() || b.isTrigger()) &&
                    bodyA != bodyB && engine::ShapesOverlap(a.worldShape(), b.worldShape())) {
                    ++count;
                }
            }
        }
        return count;
    }

private:
    engine::GameObject& Object(const std::string& name, int layer, engine::GameObject* parent) {
        engine::GameObject& object =
            _scene.CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
        object.set_layer(layer);
        // Ids follow creation order: tank 0, then 1, 2 and 3 for the first fish, its awareness and
        // its separation. Equal ids therefore mean the same object in each school.
        object.AddComponent<Recorder>(_nextId++, _calls, _step);
        return object;
    }

    void AddFish() {
        std::uniform_real_distribution<float> place(-0.5f, 0.5f);
        std::uniform_real_distribution<float> speed(-0.6f, 0.6f);
        engine::GameObject& fish = Object("fish", BODY_LAYER, nullptr);
        // A braced list is evaluated left to right, so x, y and z take their draws in a fixed
        // order.
        fish.transform().set_position({place(_random), place(_random), place(_random)});
        fish.transform().set_localEulerAngles({0.0f, 360.0f * place(_random), 0.0f});
        fish.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false})
            .set_velocity({speed(_random), speed(_random), speed(_random)});
        fish.AddComponent<engine::CapsuleCollider>(
            engine::CapsuleColliderDef{.radius = 0.015f, .height = 0.08f, .axis = engine::CapsuleAxis::Z});
        engine::GameObject& awareness = Object("awareness", AWARENESS_LAYER, &fish);
        awareness.AddComponent<engine::SphereCollider>(
            engine::SphereColliderDef{.radius = 0.25f, .isTrigger = true});
        // _nextId has already moved past the awareness object: it is 3n for the nth fish, so every
        // seventh fish qualifies, the first with _nextId 21 and awareness id 20.
        if (_nextId % 7 == 0) {
            awareness.AddComponent<Skittish>();
        }
        engine::GameObject& separation = Object("separation", SEPARATION_LAYER, &fish);
        separation.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDef{
            .radius = 0.05f, .height = 0.2f, .axis = engine::CapsuleAxis::Z, .isTrigger = true});
        _fish.push_back(&fish);
    }

    // An inactive object hides its whole subtree, whereas a disabled collider leaves out only
    // itself: a fish whose body collider is off can still contribute its awareness and separation.
    static void Collect(engine::GameObject& object, std::vector<engine::Collider*>& out) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (auto* collider = object.GetComponent<engine::Collider>();
            collider != nullptr && collider->enabled()) {
            out.push_back(collider);
        }
        for (engine::Transform* child : object.transform().children()) {
            Collect(child->gameObject(), out);
        }
    }

    // Members are built in this order, and the world's constructor needs the scene. The recorders
    // bind to _calls and _step in the constructor's body, when both exist.
    engine::Scene _scene;
    engine::PhysicsWorld _world;
    // The fixed seed gives each school the same sequence of draws, which stays aligned only while
    // no draw depends on the thread count.
    std::mt19937 _random{20};
    std::vector<engine::GameObject*> _fish;
    std::vector<Call> _calls;
    int _nextId = 0;
    int _step = 0;
};

constexpr int STEPS = 12;

TEST(ThreadCountTest, OneThreadStandsOnExactlyThePairsThatTouch) {
    School school(1);
    for (int step = 0; step < STEPS; ++step) {
        school.Step();
        ASSERT_EQ(school.overlapCount(), school.CountOverlapsOneByOne()) << "step " << step + 1;
        school.Churn();
    }
    EXPECT_GT(school.overlapCount(), 5000u)
        << "crowded enough that the candidates fill several parts of a step";
}

// The reference is the one-thread world, whose pair counts the test above ties to the full search,
// so agreeing with it carries that result over to the other thread counts.
TEST(ThreadCountTest, EveryThreadCountMakesTheSameCallsInTheSameOrder) {
    School reference(1);
    std::vector<std::size_t> overlaps;
    for (int step = 0; step < STEPS; ++step) {
        reference.Step();
        overlaps.push_back(reference.overlapCount());
        reference.Churn();
    }
    // Two empty logs would match as well, so the reference must hold plenty of calls for the
    // comparison to mean anything.
    ASSERT_GT(reference.calls().size(), 1000u);
    for (int threads : {2, 3, 4, 7}) {
        School school(threads);
        for (int step = 0; step < STEPS; ++step) {
            school.Step();
            ASSERT_EQ(school.overlapCount(), overlaps[static_cast<std::size_t>(step)])
                << threads << " threads, step " << step + 1;
            school.Churn();
        }
        const std::vector<Call>& calls = school.calls();
        ASSERT_EQ(calls.size(), reference.calls().size()) << threads << " threads";
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& want = reference.calls()[i];
            ASSERT_EQ(calls[i], want)
                << threads << " threads, call " << i << " (step " << want.step << ", " << want.self
                << (want.enter ? " enter " : " exit ") << want.other << ")";
        }
    }
}

} // namespace
