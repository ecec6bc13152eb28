/*
 * Checks named calls that a component schedules for a later game time. Tests schedule through a
 * component, and the frame loop then runs what has come due while the callbacks write to a shared
 * list. That list shows which calls ran and in what order. Cancelling is tried from outside, from
 * within a running call and by destroying the object.
 */
#include "engine/core/DelayedCalls.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

using engine::FrameLoop;
using engine::Scene;
using testing::ElementsAre;

namespace {

class Plain : public engine::Component {};

class DelayedCallsTest : public testing::Test {
protected:
    Scene scene;
    // Virtual time moves 1/30 s per frame whatever the real clock says, so tests can name the
    // exact frame of a call.
    FrameLoop loop{scene, true};
    Plain& menu = scene.CreateObject("menu").AddComponent<Plain>();
    std::vector<std::string> calls;

    // Runs frames until `seconds` of game time have passed, recording the frame of each call.
    void RunUntil(double seconds) {
        // The small slack absorbs rounding in the summed frame times. Without it, thirty frames
        // that add up to slightly less than 1.0 would be followed by one more.
        while (engine::Time::time() + 1e-9 < seconds) {
            loop.RunFrame();
        }
    }
};

TEST_F(DelayedCallsTest, RunsInTheFirstFrameAtOrAfterItsDelay) {
    long long frame = 0;
    menu.Invoke("HideMenu", 0.1f, [&] { frame = engine::Time::frameCount(); });
    RunUntil(1.0);
    EXPECT_EQ(frame, 3) << "0.1 s is three frames of 1/30 s";
    EXPECT_FALSE(menu.IsInvoking("HideMenu"));
}

TEST_F(DelayedCallsTest, CancelByNameLeavesTheOthers) {
    menu.Invoke("HideMenu", 0.5f, [&] { calls.push_back("HideMenu"); });
    menu.Invoke("ChangeState", 0.5f, [&] { calls.push_back("ChangeState"); });
    menu.Invoke("HideMenu", 0.7f, [&] { calls.push_back("HideMenu again"); });
    EXPECT_TRUE(menu.IsInvoking("HideMenu"));
    // Two pending calls bear this name, at 0.5 s and 0.7 s, and both must go.
    menu.CancelInvoke("HideMenu");
    EXPECT_FALSE(menu.IsInvoking("HideMenu"));
    RunUntil(1.0);
    EXPECT_THAT(calls, ElementsAre("ChangeState"));
}

TEST_F(DelayedCallsTest, CancelAllAndRepeating) {
    menu.InvokeRepeating("Tick", 0.0f, 0.2f, [&] { calls.push_back("Tick"); });
    RunUntil(0.5);
    EXPECT_THAT(calls, ElementsAre("Tick", "Tick", "Tick")) << "at 0, 0.2 and 0.4 s";
    menu.Invoke("Other", 0.1f, [&] { calls.push_back("Other"); });
    // Without a name this drops whatever the component has pending, here the repeating Tick as
    // well as Other.
    menu.CancelInvoke();
    RunUntil(2.0);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DelayedCallsTest, CallsOfADestroyedComponentNeverRun) {
    Plain& doomed = scene.CreateObject("shrimp").AddComponent<Plain>();
    doomed.Invoke("ChangeState", 0.1f, [&] { calls.push_back("ChangeState"); });
    scene.Destroy(doomed.gameObject());
    RunUntil(1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DelayedCallsTest, ACallMayCancelOrScheduleCallsOfItsOwnComponent) {
    menu.Invoke("First", 0.1f, [&] {
        calls.push_back("First");
        // Second is due at the same time as First but comes after it. Cancelling must still work
        // on a call whose turn is already near.
        menu.CancelInvoke("Second");
        menu.Invoke("Third", 0.1f, [&] { calls.push_back("Third"); });
    });
    menu.Invoke("Second", 0.1f, [&] { calls.push_back("Second"); });
    RunUntil(1.0);
    EXPECT_THAT(calls, ElementsAre("First", "Third"));
}

TEST_F(DelayedCallsTest, DueCallsRunEarliestFirstThenInTheOrderTheyWereScheduled) {
    Plain& other = scene.CreateObject("other").AddComponent<Plain>();
    menu.Invoke("a", 0.2f, [&] { calls.push_back("a"); });
    other.Invoke("b", 0.2f, [&] { calls.push_back("b"); });
    menu.Invoke("c", 0.1f, [&] { calls.push_back("c"); });
    other.Invoke("d", 0.2f, [&] { calls.push_back("d"); });
    // All four come due together, as in one long frame.
    scene.delayedCalls().RunDue(0.3);
    EXPECT_THAT(calls, ElementsAre("c", "a", "b", "d"));
}

TEST_F(DelayedCallsTest, ATimerPutOffManyTimesRunsOnceAtItsLastTime) {
    // Each cancelled call frees its place for the next one, which must not inherit its earlier time.
    for (int i = 0; i < 300; ++i) {
        menu.CancelInvoke("Hide");
        // The last call alone waits 0.3 s, which is frame 9. Had it taken over a 0.1 s due time
        // from an earlier one, it would run at frame 3.
        menu.Invoke("Hide", i < 299 ? 0.1f : 0.3f, [&, i] {
            calls.push_back("Hide " + std::to_string(i) + " at frame " +
                            std::to_string(engine::Time::frameCount()));
        });
    }
    EXPECT_EQ(scene.delayedCalls().pendingCount(), 1u);
    RunUntil(1.0);
    EXPECT_THAT(calls, ElementsAre("Hide 299 at frame 9"));
    EXPECT_EQ(scene.delayedCalls().pendingCount(), 0u);
}

TEST_F(DelayedCallsTest, ARepeatingCallMayStopItself) {
    int ticks = 0;
    menu.InvokeRepeating("Tick", 0.1f, 0.1f, [&] {
        calls.push_back("Tick");
        if (++ticks == 2) {
            // Cancels the very call that is running, which must not schedule its next tick. The
            // new call still runs, since it was made after the cancel.
            menu.CancelInvoke("Tick");
            menu.Invoke("After", 0.0f, [&] { calls.push_back("After"); });
        }
    });
    RunUntil(1.0);
    EXPECT_THAT(calls, ElementsAre("Tick", "Tick", "After"));
    EXPECT_FALSE(menu.IsInvoking("Tick"));
}

} // namespace
