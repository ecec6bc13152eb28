#include "engine/core/FrameLoop.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerTicket.h"

#include <atomic>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

using engine::FrameLoop;
using engine::Scene;
using engine::Time;
using testing::ElementsAre;

namespace {

class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override {
        // During a physics step the delta time must read as the fixed step, not as the frame's
        // length.
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        ++steps;
    }
};

// Records the phases a frame system is called in.
class PhaseProbe : public engine::FrameSystem {
public:
    std::vector<std::string> phases;
    void GatherInput() override { phases.push_back("input"); }
    void PhysicsStep(float step) override {
        // The number is written as "0.020000", and its first four characters keep the step
        // readable.
        phases.push_back("physics " + std::to_string(step).substr(0, 4));
    }
    void Animate(float) override { phases.push_back("animate"); }
    void Draw() override { phases.push_back("draw"); }
};

TEST(FrameLoop, VirtualTimeAdvancesExactlyOneThirtiethPerFrame) {
    Scene scene;
    FrameLoop loop(scene, true);
    auto& counter = scene.CreateObject("counter").AddComponent<StepCounter>();
    loop.RunFrames(3);
    // 0.1 s is exactly five steps, so a sum that rounded slightly low would lose the fifth.
    EXPECT_EQ(counter.steps, 5) << "three frames of 1/30 s hold exactly five steps of 0.02 s";
    EXPECT_EQ(Time::frameCount(), 3);
    loop.RunSeconds(3600.0);
    EXPECT_EQ(Time::frameCount(), 3 + 3600 * 30);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 3600.1, 1e-6);
    EXPECT_EQ(counter.steps, 5 + 3600 * 50);
}

TEST(FrameLoop, SystemsAreCalledInTheFramePhases) {
    Scene scene;
    FrameLoop loop(scene, true);
    PhaseProbe probe;
    scene.AddSystem(probe);
    loop.RunFrames(2);
    // The first 0.033 s hold one step and leave 0.013 s over. The second frame brings that to
    // 0.047 s, enough for two.
    EXPECT_THAT(probe.phases, ElementsAre("input", "physics 0.02", "animate", "draw", "input", "physics 0.02",
                                          "physics 0.02", "animate", "draw"));
}

// Holds up the frame it runs in once, the way a slow frame of drawing would.
class Stall : public engine::Component {
public:
    bool stallNext = false;
    void Update() override {
        if (stallNext) {
            stallNext = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
};

TEST(FrameLoop, ALateFrameRunsAtMostTheStepCapAndDropsTheRest) {
    Scene scene;
    FrameLoop loop(scene, false);
    auto& counter = scene.CreateObject("counter").AddComponent<StepCounter>();
    auto& stall = scene.CreateObject("stall").AddComponent<Stall>();
    // Runs one ordinary frame first, so the stall is measured from a loop already under way.
    loop.RunFrame();
    stall.stallNext = true;
    // The sleep happens inside this frame's Update, so its 0.2 s are charged to the next frame.
    loop.RunFrame();
    const int before = counter.steps;
    // 0.2 s late holds ten steps; the cap runs four of them.
    loop.RunFrame();
    EXPECT_EQ(counter.steps - before, FrameLoop::MAX_STEPS_PER_FRAME);
    // The steps left over are gone, not owed: the next prompt frame does not catch up on them.
    const int after = counter.steps;
    loop.RunFrame();
    EXPECT_LT(counter.steps - after, FrameLoop::MAX_STEPS_PER_FRAME);
}

// A small deterministic world: wanderers that move by random steps every physics step.
class Wanderer : public engine::Component {
public:
    void FixedUpdate() override {
        transform().set_localPosition(transform().localPosition() +
                                      glm::vec3(engine::R(-1, 1), engine::R(-1, 1), engine::R(-1, 1)) *
                                          0.01f);
        if (engine::Ri(0, 1000) == 0) {
            // Delayed calls with random delays bring the timer queue into the comparison too.
            Invoke("Turn", engine::R(0.1f, 2.0f), [this] { transform().Rotate(glm::vec3(0, 90, 0)); });
        }
    }
};

std::vector<glm::vec3> RunWorld(std::uint64_t seed) {
    // Seeding comes before the world is built, so that two runs draw the same numbers from the
    // start.
    engine::Random::Seed(seed);
    Scene scene;
    FrameLoop loop(scene, true);
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < 20; ++i) {
        transforms.push_back(&scene.CreateObject("fish").AddComponent<Wanderer>().transform());
    }
    loop.RunSeconds(600.0);
    std::vector<glm::vec3> state;
    // The pointers belong to objects in the local scene, so their values are copied out before it
    // is destroyed.
    for (engine::Transform* t : transforms) {
        state.push_back(t->position());
        state.push_back(t->eulerAngles());
    }
    return state;
}

TEST(FrameLoop, SeededVirtualTimeRunsAreDeterministic) {
    EXPECT_EQ(RunWorld(42), RunWorld(42));
    // Different seeds must give different worlds, or the equality above would also hold for
    // wanderers that stand still.
    EXPECT_NE(RunWorld(42), RunWorld(43));
}

// Asks a worker in its first frame and looks for the answer in its second. The worker answers after
// 0.2 s, or in real time once the test lets it (at most 30 s, so that a frame that waits shows as a
// failure rather than a hang).
class Asker : public engine::Component {
public:
    explicit Asker(bool virtualTime) : _virtualTime(virtualTime) {}
    ~Asker() override { worker.join(); }
    void Update() override {
        if (Time::frameCount() == 1) {
            worker = std::thread([this, ticket = engine::WorkerTicket()]() mutable {
                const auto wait = _virtualTime ? std::chrono::milliseconds(200) : std::chrono::seconds(30);
                for (auto end = std::chrono::steady_clock::now() + wait;
                     !released.load() && std::chrono::steady_clock::now() < end;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                answered.store(true);
                ticket.Finish();
            });
        } else if (Time::frameCount() == 2) {
            answerSeenInSecondFrame = answered.load();
        }
    }

    std::atomic<bool> released{false};
    std::atomic<bool> answered{false};
    bool answerSeenInSecondFrame = false;
    std::thread worker;

private:
    bool _virtualTime;
};

// A worker's answer takes no virtual time: the next frame waits for it. In real time no frame waits.
TEST(FrameLoop, VirtualFramesWaitForTheWorkersOfEarlierFrames) {
    for (const bool virtualTime : {true, false}) {
        Scene scene;
        FrameLoop loop(scene, virtualTime);
        Asker& asker = scene.CreateObject("asker").AddComponent<Asker>(virtualTime);
        loop.RunFrames(2);
        asker.released.store(true);
        EXPECT_EQ(asker.answerSeenInSecondFrame, virtualTime) << "virtual time " << virtualTime;
    }
}

} // namespace
