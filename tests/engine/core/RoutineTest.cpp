/*
 * Checks when coroutines started on a component resume and what ends them. Each step notes the
 * current frame number, so a list of numbers shows the whole timing. The fixture creates one
 * component in a scene, and the tests start routines on it and step the loop by hand.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::FrameLoop;
using engine::Routine;
using engine::Scene;
using testing::ElementsAre;

namespace {

// Records the frame at which each step of its routine runs.
class Starter : public engine::Component {
public:
    explicit Starter(std::vector<long long>& journal) : frames(journal) {}
    // Kept outside the component, so that it can be read after the component is gone.
    std::vector<long long>& frames;
    bool ready = false;

    Routine StartUp() {
        Note();
        co_await engine::NextFrame();
        Note();
        co_await engine::Frames(3);
        Note();
        co_await engine::Seconds(0.5f);
        Note();
        // The condition reads a member through this, so the routine must not outlive its
        // component.
        co_await engine::Until([this] { return ready; });
        Note();
    }

    // Never finishes by itself, so it ends only when stopped from outside. It waits before its
    // first note, which therefore falls in the frame after the start.
    Routine Forever() {
        for (;;) {
            co_await engine::NextFrame();
            Note();
        }
    }

    void Note() { frames.push_back(engine::Time::frameCount()); }
};

class RoutineTest : public testing::Test {
protected:
    std::vector<long long> frames;
    Scene scene;
    FrameLoop loop{scene, true};
    // Must stay last, as it is made from the scene and the journal above. The reference dangles
    // once a test destroys the object.
    Starter& starter = scene.CreateObject("Main").AddComponent<Starter>(frames);
};

TEST_F(RoutineTest, EachAwaitResumesInTheFrameItNames) {
    starter.StartRoutine(starter.StartUp());
    EXPECT_THAT(starter.frames, ElementsAre(0)) << "runs at once up to the first co_await";
    loop.RunFrames(30);
    // next frame 1; three frames later 4; 0.5 s of game time after frame 4 (0.1333 s) is frame 19.
    EXPECT_THAT(starter.frames, ElementsAre(0, 1, 4, 19));
    // Frame 30 has passed with the condition still false; the next check, in frame 31, lets the
    // routine finish.
    starter.ready = true;
    loop.RunFrame();
    EXPECT_THAT(starter.frames, ElementsAre(0, 1, 4, 19, 31));
}

TEST_F(RoutineTest, RealSecondsRunOnWhilePaused) {
    // The component is passed as a parameter, which the coroutine keeps. A capture would live in
    // the temporary lambda, which is gone before the routine resumes.
    starter.StartRoutine([](Starter& self) -> Routine {
        co_await engine::RealSeconds(1.0f);
        self.Note();
    }(starter));
    loop.SetPaused(true);
    loop.RunFrames(30);
    loop.SetPaused(false);
    loop.RunFrame();
    // Paused frames do not raise the frame count, so the first live frame is number 1.
    EXPECT_THAT(starter.frames, ElementsAre(1))
        << "real time passed while paused; the first live frame resumes it";
}

TEST_F(RoutineTest, StopRoutineAndDestroyEndTheRoutine) {
    engine::RoutineId id = starter.StartRoutine(starter.Forever());
    loop.RunFrames(2);
    starter.StopRoutine(id);
    loop.RunFrames(2);
    EXPECT_THAT(starter.frames, ElementsAre(1, 2));

    frames.clear();
    starter.StartRoutine(starter.Forever());
    loop.RunFrame();
    scene.Destroy(starter.gameObject());
    loop.RunFrame(); // the routine still runs in the frame of the destroy
    loop.RunFrames(3);
    // Four frames ran before the restart, hence 5 and 6. The fixture's own vector is read because
    // the component no longer exists.
    EXPECT_THAT(frames, ElementsAre(5, 6));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    starter.StartRoutine(starter.Forever());
    loop.RunFrame();
    starter.gameObject().SetActive(false);
    loop.RunFrames(2);
    starter.gameObject().SetActive(true);
    loop.RunFrames(2);
    // Activating the object again does not revive a routine that deactivation stopped.
    EXPECT_THAT(starter.frames, ElementsAre(1));
}

} // namespace
