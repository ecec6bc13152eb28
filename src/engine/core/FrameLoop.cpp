#include "engine/core/FrameLoop.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerTicket.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace engine {
namespace {

constexpr double FRAME_SECONDS = 1.0 / Time::TARGET_FRAME_RATE;
// Steps are due when the accumulated time reaches them; the tolerance keeps 3 frames of 1/30 s equal
// to exactly 5 steps of 0.02 s despite rounding.
constexpr double STEP_TOLERANCE = 1e-9;

} // namespace

FrameLoop::FrameLoop(Scene& scene, bool virtualTime)
    : _scene(scene), _virtualTime(virtualTime), _maxFrameRate(Time::TARGET_FRAME_RATE), _start(Clock::now()),
      _lastFrame(_start), _nextFrameDue(_start) {
    if (_virtualTime) {
        WorkerTicket::SetVirtualLoop(true);
    }
    Time::_realtime = 0.0;
    Time::_time = 0.0;
    Time::_deltaTime = 0.0f;
    Time::_frameCount = 0;
    Time::_inFixedStep = false;
}

FrameLoop::~FrameLoop() {
    if (_virtualTime) {
        WorkerTicket::SetVirtualLoop(false);
    }
}

void FrameLoop::RunFrame() {
    double delta = FRAME_SECONDS;
    // Workers asked in earlier frames have handed over their answers before this frame reads them, so
    // in virtual time they land on the same frame in every run.
    WorkerTicket::CrossBoundary(_virtualTime);
    if (_virtualTime) {
        // Counted rather than summed, so that an hour of frames is an hour to the last bit.
        ++_virtualFrames;
        Time::_realtime = static_cast<double>(_virtualFrames) / Time::TARGET_FRAME_RATE;
    } else {
        Clock::time_point now = Clock::now();
        delta = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
        Time::_realtime = std::chrono::duration<double>(now - _start).count();
    }
    if (_paused) {
        return;
    }
    auto frameDelta = static_cast<float>(std::min(delta, static_cast<double>(MAX_DELTA_TIME)));
    ++Time::_frameCount;
    Time::_deltaTime = frameDelta;
    Time::_time += frameDelta;

    const auto& systems = _scene.systems();
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->GatherInput();
    }
    _scene.RunPendingStarts();
    _accumulator += frameDelta;
    for (int steps = 0; _accumulator + STEP_TOLERANCE >= Time::FIXED_STEP; ++steps) {
        if (steps == MAX_STEPS_PER_FRAME) {
            // Catching up would make this frame slower still and the next one later again.
            _accumulator = 0.0;
            break;
        }
        _accumulator -= Time::FIXED_STEP;
        Time::_inFixedStep = true;
        _scene.RunFixedUpdate();
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i]->PhysicsStep(Time::FIXED_STEP);
        }
        Time::_inFixedStep = false;
    }
    _scene.RunPendingStarts();
    _scene.RunUpdate();
    _scene.RunDelayedCalls();
    _scene.RunRoutines();
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->Animate(frameDelta);
    }
    _scene.RunLateUpdate();
    _scene.RemoveDestroyed();
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->Draw();
    }
}

void FrameLoop::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void FrameLoop::RunSeconds(double seconds) {
    if (_virtualTime) {
        RunFrames(static_cast<int>(std::llround(seconds * Time::TARGET_FRAME_RATE)));
        return;
    }
    double end = Time::realtimeSinceStartup() + seconds - STEP_TOLERANCE;
    while (Time::realtimeSinceStartup() < end) {
        RunFrame();
        WaitForNextFrame();
    }
}

void FrameLoop::SetPaused(bool paused) {
    if (_paused == paused) {
        return;
    }
    _paused = paused;
    _scene.SendApplicationPause(paused);
}

void FrameLoop::WaitForNextFrame() {
    if (_virtualTime || _maxFrameRate <= 0) {
        return;
    }
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _maxFrameRate));
    _nextFrameDue += period;
    Clock::time_point now = Clock::now();
    if (_nextFrameDue < now) {
        // Running late (a slow frame or a stall): start counting again from now rather than rushing.
        _nextFrameDue = now;
        return;
    }
    std::this_thread::sleep_until(_nextFrameDue);
}

} // namespace engine
