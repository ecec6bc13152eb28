#include "engine/physics/PhysicsSceneTest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace {

using physics_test::PhysicsSceneTest;
using Log = std::vector<std::string>;

class TriggerTest : public PhysicsSceneTest {
protected:
    // Steps `count` times and returns, for each step that produced calls, the step number and its calls.
    std::map<int, Log> StepAndRecord(int count) {
        std::map<int, Log> calls;
        for (int step = 1; step <= count; ++step) {
            Step();
            if (!log.empty()) {
                calls[step] = TakeLog();
            }
        }
        return calls;
    }
};

TEST_F(TriggerTest, FishPassingThroughABoxEntersAndLeavesOnce) {
    UseFishLayers();
    BoxTrigger("tank", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& fish = Fish("a", {-1, 0, 0});
    Body(fish).set_velocity({5, 0, 0}); // 0.1 per step
    // The body capsule (radius 0.02) reaches the face at x = -0.5 at step 5 and clears x = 0.5 at step 16.
    // The fish's trigger volumes are on layers that do not meet the boundary's.
    std::map<int, Log> expected{{5, {"tank enter a", "a enter tank"}}, {16, {"tank exit a", "a exit tank"}}};
    EXPECT_EQ(StepAndRecord(20), expected);
    EXPECT_NEAR(fish.transform().position().x, 1.0f, 1e-4f);
}

// Hears the trigger calls through the class it derives from.
class InheritedRecorder : public physics_test::TriggerRecorder {
public:
    using TriggerRecorder::TriggerRecorder;
};

TEST_F(TriggerTest, ListenersHearTriggersHoweverTheyJoinTheirObject) {
    engine::GameObject& plain = scene.CreateObject("plain");
    plain.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f, .isTrigger = true});
    engine::GameObject& b = scene.CreateObject("b");
    b.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    b.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f});
    b.AddComponent<InheritedRecorder>(log);
    Step();
    EXPECT_EQ(TakeLog(), Log{"b enter plain"});

    // A listener added later hears the exit of the pair that began before it came.
    auto& late = plain.AddComponent<physics_test::TriggerRecorder>(log);
    b.transform().set_position({1, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"plain exit b", "b exit plain"}));

    // Once it is destroyed, the object has nobody to tell again.
    scene.Destroy(late);
    scene.RemoveDestroyed();
    b.transform().set_position({0, 0, 0});
    Step();
    EXPECT_EQ(TakeLog(), Log{"b enter plain"});
}

TEST_F(TriggerTest, APairStandsExactlyWhileItsShapesTouchHoweverTheyCameTo) {
    // The world keeps the pairs that may touch from step to step; every way a shape can come to touch or
    // stop touching (drifting slowly, jumping, growing, changing layer or trigger flag, leaving and
    // coming back) must show at once in the pairs.
    constexpr int APART = 3;
    world.SetLayersMeet(APART, 0, false);
    engine::GameObject& a = scene.CreateObject("a");
    auto& sphere =
        a.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f, .isTrigger = true});
    engine::GameObject& b = scene.CreateObject("b");
    b.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    auto& ball = b.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.05f});
    for (int i = 0; i < 200; ++i) {
        float x = i < 100    ? -0.4f + 0.005f * static_cast<float>(i)
                  : i < 115  ? 0.1f + 0.004f * static_cast<float>(i - 100)
                  : i < 140  ? 0.25f
                  : i == 140 ? 0.05f
                  : i == 141 ? 5.0f
                             : 0.0f;
        b.transform().set_position({x, 0.0f, 0.0f});
        sphere.set_radius(i >= 120 && i < 130 ? 0.3f : 0.1f);
        a.set_layer(i >= 150 && i < 160 ? APART : 0);
        sphere.set_isTrigger(!(i >= 160 && i < 170));
        ball.set_enabled(!(i >= 180 && i < 185));
        Step();
        bool touching = std::abs(x) <= sphere.radius() + ball.radius() && a.layer() == 0 &&
                        sphere.isTrigger() && ball.enabled();
        EXPECT_EQ(world.overlapCount(), touching ? 1u : 0u) << "step " << i << " at x = " << x;
    }
}

TEST_F(TriggerTest, NeighbouringFishSenseEachOther) {
    UseFishLayers();
    engine::GameObject& a = Fish("a", {0, 0, 0});
    engine::GameObject& b = Fish("b", {0.3f, 0, 0});
    Body(b).set_velocity({-2.5f, 0, 0}); // 0.05 per step
    std::map<int, Log> calls = StepAndRecord(5);
    // Awareness (0.15) meets the other body (0.02) at a distance of 0.17, reached at step 3; the two
    // separation capsules (0.04 each) meet at 0.08, at step 5. Calls go in the order the colliders were
    // enabled: a's body, a's awareness, a's separation, then b's.
    std::map<int, Log> expected{
        {3, {"a enter b/Awareness", "b/Awareness enter a", "a/Awareness enter b", "b enter a/Awareness"}},
        {5, {"a/SeparationBound enter b/SeparationBound", "b/SeparationBound enter a/SeparationBound"}}};
    EXPECT_EQ(calls, expected);
    // The other side's collider leads back to its fish.
    engine::Collider& bSeparation = ColliderOf(b.transform().Find("SeparationBound")->gameObject());
    EXPECT_EQ(bSeparation.attachedRigidbody(), &Body(b));
    EXPECT_EQ(bSeparation.gameObject().GetComponentInParent<engine::Rigidbody>(), &Body(b));
    EXPECT_EQ(world.overlapCount(), 3u);
    (void)a;
}

TEST_F(TriggerTest, TriggerSwitchedOnLaterEntersWhatIsAlreadyInside) {
    UseFishLayers();
    engine::GameObject& fish = Fish("a", {0, 0, 0});
    engine::GameObject& food = BoxTrigger("food", {0.01f, 0, 0}, {0.05f, 0.05f, 0.05f});
    ColliderOf(food).set_enabled(false);
    Step(3);
    EXPECT_TRUE(TakeLog().empty());
    ColliderOf(food).set_enabled(true);
    EXPECT_TRUE(log.empty()) << "enters wait for the next step";
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter food", "food enter a"}));
    (void)fish;
}

TEST_F(TriggerTest, BodyParkedFarAwayEndsEveryOverlapOnce) {
    UseFishLayers();
    BoxTrigger("tank", {0, 0, 0.75f}, {1.2f, 1.75f, 1.5f});
    engine::GameObject& a = Fish("a", {0, 0, 0.5f});
    Fish("b", {0.06f, 0, 0.5f});
    Fish("c", {0, 0.1f, 0.5f});
    Step();
    Log entered = TakeLog();
    Log enteredWithA;
    for (const std::string& line : entered) {
        if (line.starts_with("a ") || line.starts_with("a/") || line.ends_with(" a") ||
            line.find(" a/") != std::string::npos) {
            std::string exit = line;
            exit.replace(exit.find(" enter "), 7, " exit ");
            enteredWithA.push_back(exit);
        }
    }
    ASSERT_FALSE(enteredWithA.empty());
    std::size_t before = world.overlapCount();

    Body(a).set_isKinematic(true);
    Body(a).MovePosition({0, 0, -10});
    Step();
    Log exited = TakeLog();
    std::sort(exited.begin(), exited.end());
    std::sort(enteredWithA.begin(), enteredWithA.end());
    EXPECT_EQ(exited, enteredWithA);
    EXPECT_EQ(world.overlapCount(), before - enteredWithA.size() / 2);
    EXPECT_EQ(a.transform().position(), glm::vec3(0, 0, -10));
    Step(3);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TriggerTest, BodyWithNoPlaceMeetsNothingUntilItIsBack) {
    // A position that is not a number (a steering fault) must not pair, nor disturb the pairs of others.
    UseFishLayers();
    engine::GameObject& a = Fish("a", {0, 0, 0});
    Fish("b", {0.1f, 0, 0});
    Fish("c", {0.2f, 0, 0});
    Step();
    TakeLog();
    std::size_t before = world.overlapCount();
    Body(a).set_isKinematic(true);
    Body(a).MovePosition({0, 0, std::numeric_limits<float>::quiet_NaN()});
    Step();
    Log exited = TakeLog();
    ASSERT_FALSE(exited.empty());
    for (const std::string& line : exited) {
        EXPECT_TRUE(line.starts_with("a") || line.ends_with(" a") || line.find(" a/") != std::string::npos)
            << line;
    }
    Body(a).MovePosition({0, 0, 0});
    Step();
    Log again = TakeLog();
    EXPECT_EQ(again.size(), exited.size());
    EXPECT_EQ(world.overlapCount(), before);
}

TEST_F(TriggerTest, DisabledColliderEndsItsOverlapsAtOnce) {
    UseFishLayers();
    engine::GameObject& tank = BoxTrigger("tank", {0, 0, 0}, {1, 1, 1});
    Fish("a", {0, 0, 0});
    Step();
    TakeLog();
    ColliderOf(tank).set_enabled(false);
    EXPECT_EQ(TakeLog(), (Log{"tank exit a", "a exit tank"}));
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    ColliderOf(tank).set_enabled(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter tank", "tank enter a"}));
}

TEST_F(TriggerTest, DeactivatedObjectEndsTheOverlapsOfItsWholeSubtree) {
    UseFishLayers();
    engine::GameObject& a = Fish("a", {0, 0, 0});
    Fish("b", {0.05f, 0, 0});
    Step();
    Log entered = TakeLog();
    EXPECT_EQ(entered.size(), 6u); // both awareness pairs and the separation pair, both sides each
    a.SetActive(false);
    Log exited = TakeLog();
    EXPECT_EQ(exited.size(), 6u);
    EXPECT_EQ(world.overlapCount(), 0u);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    a.SetActive(true);
    Step();
    EXPECT_EQ(TakeLog().size(), 6u);
}

// Keeps the other collider of its last call, to show that it is gone once its object is freed.
class LastOther : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { last = &other; }
    void OnTriggerExit(engine::Collider& other) override {
        last = &other;
        ++exits;
    }
    engine::Handle<engine::Collider> last;
    int exits = 0;
};

TEST_F(TriggerTest, DestroyedObjectEndsItsPairsBeforeItIsFreed) {
    UseFishLayers();
    engine::GameObject& tank = BoxTrigger("tank", {0, 0, 0}, {1, 1, 1});
    LastOther& watcher = tank.AddComponent<LastOther>();
    engine::GameObject& a = Fish("a", {0, 0, 0});
    Step();
    TakeLog();
    scene.Destroy(a);
    Step();
    EXPECT_TRUE(TakeLog().empty()) << "a destroyed object stays until the end of the frame";
    scene.RemoveDestroyed();
    EXPECT_EQ(TakeLog(), (Log{"tank exit a", "a exit tank"}));
    EXPECT_EQ(watcher.exits, 1);
    EXPECT_FALSE(watcher.last) << "the freed collider reads as gone";
    Step(2);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(world.overlapCount(), 0u);
}

// Switches another collider off from inside a trigger call.
class SwitchOffOnEnter : public engine::Component {
public:
    explicit SwitchOffOnEnter(engine::Collider*& target) : _target(target) {}
    void OnTriggerEnter(engine::Collider&) override {
        if (_target != nullptr) {
            _target->set_enabled(false);
            _target = nullptr;
        }
    }

private:
    engine::Collider*& _target;
};

TEST_F(TriggerTest, PairEndedDuringTheCallsIsNotAnnouncedLater) {
    UseFishLayers();
    engine::Collider* target = nullptr;
    engine::GameObject& tank = BoxTrigger("tank", {0, 0, 0}, {1, 1, 1});
    tank.AddComponent<SwitchOffOnEnter>(target);
    engine::GameObject& a = Fish("a", {0, 0, 0});
    engine::GameObject& b = Fish("b", {0.3f, 0, 0});
    ColliderOf(a).set_enabled(false);
    ColliderOf(b).set_enabled(false);
    TakeLog();
    Step();
    EXPECT_TRUE(TakeLog().empty());

    // The tank hears a first and switches b off: b's pending enter is dropped, nothing about b is said.
    target = &ColliderOf(b);
    ColliderOf(a).set_enabled(true);
    ColliderOf(b).set_enabled(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank enter a", "a enter tank"}));
    ColliderOf(b).set_enabled(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank enter b", "b enter tank"}));

    // The tank switches off the very collider it was told about: the tank hears the exit at once and a
    // never hears of the pair.
    ColliderOf(a).set_enabled(false);
    TakeLog();
    target = &ColliderOf(a);
    ColliderOf(a).set_enabled(true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank enter a", "tank exit a"}));
}

TEST_F(TriggerTest, LayerMatrixDecidesWhichLayersMeet) {
    engine::GameObject& a = Object("a", {0, 0, 0}, 3);
    a.AddComponent<engine::Rigidbody>();
    a.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f, .isTrigger = true});
    engine::GameObject& b = Object("b", {0.1f, 0, 0}, 4);
    b.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f});
    world.set_gravity({0, 0, 0});
    world.SetLayersMeet(3, 4, false);
    Step();
    EXPECT_TRUE(TakeLog().empty());
    world.SetLayersMeet(4, 3, true);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter b", "b enter a"}));
    world.SetLayersMeet(3, 4, false);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a exit b", "b exit a"}));
}

TEST_F(TriggerTest, PairsNeedATriggerAndABodyAndTwoBodies) {
    // Two triggers without bodies, two solids with bodies, and the colliders of one body never pair.
    Object("p", {0, 0, 0}).AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.isTrigger = true});
    Object("q", {0.1f, 0, 0})
        .AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.isTrigger = true});
    for (const char* name : {"r", "s"}) {
        engine::GameObject& solid = Object(name, {5, 0, 0});
        solid.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
        solid.AddComponent<engine::SphereCollider>();
    }
    engine::GameObject& t = Object("t", {-5, 0, 0});
    t.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    t.AddComponent<engine::SphereCollider>();
    Object("inner", {0, 0, 0}, 0, &t)
        .AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.isTrigger = true});
    Step();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(world.overlapCount(), 0u);
}

TEST_F(TriggerTest, BodyAddedLaterMakesItsCollidersCount) {
    engine::GameObject& a = Object("a", {0, 0, 0});
    a.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.isTrigger = true});
    Object("b", {0.5f, 0, 0}).AddComponent<engine::SphereCollider>();
    Step();
    EXPECT_TRUE(TakeLog().empty());
    a.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter b", "b enter a"}));
    EXPECT_EQ(ColliderOf(a).attachedRigidbody(), &Body(a));
}

TEST_F(TriggerTest, SizeAndCentreChangesApplyAtTheNextStep) {
    UseFishLayers();
    engine::GameObject& tank = BoxTrigger("tank", {0, 0, 0.75f}, {1.2f, 1.75f, 1.5f});
    Fish("a", {0, 0.6f, 0.75f});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank enter a", "a enter tank"}));
    // The box turns to landscape: 0.8 high, so the fish at y = 0.6 is outside.
    auto& box = static_cast<engine::BoxCollider&>(ColliderOf(tank));
    box.set_size({1.75f, 0.8f, 1.5f});
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank exit a", "a exit tank"}));
    box.set_center({0, 0.5f, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"tank enter a", "a enter tank"}));
}

TEST_F(TriggerTest, CallsFollowTheOrderOfEnablingWhenPlacesAreReused) {
    engine::GameObject& old = Object("old", {9, 0, 0});
    old.AddComponent<engine::SphereCollider>();
    engine::GameObject& t = Object("t", {0, 0, 0});
    t.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    t.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.isTrigger = true});
    Object("b", {0.5f, 0, 0}).AddComponent<engine::SphereCollider>();
    // The late collider takes the place the old one left, before every other collider's.
    ColliderOf(old).set_enabled(false);
    Object("late", {-0.5f, 0, 0}).AddComponent<engine::SphereCollider>();
    Step();
    EXPECT_EQ(TakeLog(), (Log{"t enter b", "b enter t", "t enter late", "late enter t"}));
    Body(t).MovePosition({0, 5, 0});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"t exit b", "b exit t", "t exit late", "late exit t"}));
}

// The world keeps what it reads of each collider close at hand; none of these changes may go unseen.
TEST_F(TriggerTest, LayerTriggerAndBodyChangesApplyAtTheNextStep) {
    engine::GameObject& a = Object("a", {0, 0, 0});
    a.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    a.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f, .isTrigger = true});
    engine::GameObject& b = Object("b", {0.1f, 0, 0});
    b.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f});
    world.SetLayersMeet(0, 5, false);
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter b", "b enter a"}));

    struct Change {
        const char* what;
        std::function<void(bool)> apply; // true: the pair can no longer stand; false: back as it was
    };
    const Change changes[] = {
        {"layer", [&](bool apart) { b.set_layer(apart ? 5 : 0); }},
        {"trigger flag", [&](bool apart) { ColliderOf(a).set_isTrigger(!apart); }},
        {"body", [&](bool apart) { Body(a).set_enabled(!apart); }},
    };
    for (const Change& change : changes) {
        change.apply(true);
        EXPECT_TRUE(log.empty()) << change.what;
        Step();
        EXPECT_EQ(TakeLog(), (Log{"a exit b", "b exit a"})) << change.what;
        change.apply(false);
        Step();
        EXPECT_EQ(TakeLog(), (Log{"a enter b", "b enter a"})) << change.what;
    }
}

TEST_F(TriggerTest, ScaleGrowsTheVolumes) {
    engine::GameObject& a = Object("a", {0, 0, 0});
    a.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
    a.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f, .isTrigger = true});
    Object("b", {0.25f, 0, 0})
        .AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.1f});
    Step();
    EXPECT_TRUE(TakeLog().empty());
    a.transform().set_localScale({1.0f, 1.6f, 1.0f}); // the largest factor scales a sphere
    Step();
    EXPECT_EQ(TakeLog(), (Log{"a enter b", "b enter a"}));
}

} // namespace
