/*
 * Checks two services that are reached through static functions: log hooks, and the device clock
 * that supplies dates. The log test gathers messages through a hook and compares them after
 * removing it. The clock tests move a manual clock with the frame loop, then install one as the
 * current clock and take it out again.
 */
#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct Line {
    engine::LogType type;
    std::string tag;
    std::string text;
    std::string stack;
};

TEST(Log, HooksSeeEveryLevelInOrderUntilRemoved) {
    std::vector<Line> lines;
    auto hook = engine::Log::AddHook([&](const engine::LogMessage& m) {
        // The message parts are copied into strings of their own, so the lines can be compared
        // after the log call has returned.
        lines.push_back({m.type, std::string(m.tag), std::string(m.text), std::string(m.stack)});
    });
    // The echo switch is static and outlives the test, so it is turned on again below.
    engine::Log::SetEchoToStderr(false);
    engine::Log::Info("Main", engine::Concat("NEW_ORIENTATION ", "Portrait"));
    engine::Log::Warning("Main", "w");
    engine::Log::Error("Main", engine::Concat("count ", 3, " rate ", 0.5f));
    engine::Log::Exception("DataManager", "disk full: nerilo.save", "at Save");
    // The hook refers to the local vector and must be removed before that goes. The next message
    // then leaves the count at four.
    engine::Log::RemoveHook(hook);
    engine::Log::Info("Main", "not seen");
    engine::Log::SetEchoToStderr(true);

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "NEW_ORIENTATION Portrait");
    EXPECT_EQ(lines[1].type, engine::LogType::Warning);
    EXPECT_EQ(lines[2].text, "count 3 rate 0.5");
    EXPECT_EQ(lines[3].type, engine::LogType::Exception);
    EXPECT_EQ(lines[3].tag, "DataManager");
    EXPECT_EQ(lines[3].stack, "at Save");
}

TEST(DeviceClock, AManualClockRunsWithRealTimeAndCanBeMoved) {
    engine::Scene scene;
    engine::FrameLoop loop(scene, true);
    auto start = sys_days(2027y / January / 5) + 8h;
    engine::ManualDeviceClock clock(start, hours(9));
    EXPECT_EQ(clock.Now(), start);
    EXPECT_EQ(clock.UtcOffset(start), hours(9));
    loop.RunSeconds(90.0);
    EXPECT_EQ(time_point_cast<seconds>(clock.Now()), start + seconds(90));
    // Moving the clock does not stop it: the second run below counts on from the new time.
    clock.SetNow(start + hours(48));
    loop.RunSeconds(1.0);
    EXPECT_EQ(time_point_cast<seconds>(clock.Now()), start + hours(48) + seconds(1));
}

TEST(DeviceClock, CurrentIsReplaceableAndRestorable) {
    auto start = sys_days(2030y / June / 1);
    engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(start, hours(0)));
    EXPECT_EQ(time_point_cast<seconds>(engine::DeviceClock::Current().Now()), start);
    // Null removes the manual clock, and Current still returns a usable one.
    engine::DeviceClock::Set(nullptr);
    EXPECT_GT(engine::DeviceClock::Current().Now(), sys_days(2026y / January / 1));
}

} // namespace
