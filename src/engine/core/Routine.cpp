/*
 * Builds the waits that routines co_await. The target frame or clock time is fixed when the
 * function is called, and the awaiter moves it into the promise at suspension.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

RoutineAwaiter NextFrame() {
    return Frames(1);
}

RoutineAwaiter Frames(int frames) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Frame;
    // Counts below 1 become 1, so the wait cannot end in the current frame.
    wait.frame = Time::frameCount() + (frames < 1 ? 1 : frames);
    return {std::move(wait)};
}

RoutineAwaiter Seconds(float seconds) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::GameTime;
    wait.until = Time::time() + static_cast<double>(seconds);
    return {std::move(wait)};
}

RoutineAwaiter RealSeconds(float seconds) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealTime;
    wait.until = Time::realtimeSinceStartup() + static_cast<double>(seconds);
    return {std::move(wait)};
}

RoutineAwaiter Until(std::function<bool()> condition) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Condition;
    // Holds back the first test of the condition until the next frame, even if it is true already.
    wait.frame = Time::frameCount() + 1;
    wait.condition = std::move(condition);
    return {std::move(wait)};
}

} // namespace engine
