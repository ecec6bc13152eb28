#pragma once

#include <chrono>

namespace engine {

class Scene;

/// Drives a scene frame by frame, in this order: input; as many fixed physics steps (0.02 s) as the
/// frame's time asks for, at most MAX_STEPS_PER_FRAME, each running every FixedUpdate and then the
/// physics world; Update of every
/// active component in creation order; due delayed calls; due routines; tweens and other animations;
/// LateUpdate; removal of the objects destroyed during the frame; drawing.
///
/// With virtual time every frame advances real time by exactly 1/30 s and nothing waits on the wall
/// clock, so runs are deterministic (with a seeded Random) and hours pass in seconds; each frame starts
/// by waiting for the workers asked in earlier frames (WorkerTicket), so their answers land on the same
/// frame in every run. Real time never waits on a worker. Constructing a FrameLoop starts the time bases
/// of Time from zero.
class FrameLoop {
public:
    FrameLoop(Scene& scene, bool virtualTime);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// Runs one frame. While paused, only real time advances.
    void RunFrame();
    void RunFrames(int count);
    /// Runs frames until `seconds` more of real time have passed (in virtual time: seconds * 30 frames).
    void RunSeconds(double seconds);
    /// Puts the app away (true) or brings it back (false); components hear OnApplicationPause.
    void SetPaused(bool paused);
    [[nodiscard]] bool paused() const { return _paused; }
    [[nodiscard]] bool virtualTime() const { return _virtualTime; }
    /// Sleeps until the next frame boundary of the wall clock (1/30 s apart unless set_maxFrameRate
    /// says otherwise); returns at once in virtual time.
    void WaitForNextFrame();
    /// Frames a second that WaitForNextFrame paces real time to; 0 lets frames follow one another at
    /// once, for measuring what a frame costs. The simulation's steps and virtual time do not change.
    void set_maxFrameRate(int framesPerSecond) { _maxFrameRate = framesPerSecond; }

    /// A frame's time never counts more than this, so a long stall does not run hundreds of steps.
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;
    /// The most physics steps one frame runs. A frame that falls further behind drops the steps it
    /// could not run: the simulation slows down for a moment instead of each late frame growing later.
    static constexpr int MAX_STEPS_PER_FRAME = 4;

private:
    using Clock = std::chrono::steady_clock;

    Scene& _scene;
    bool _virtualTime;
    bool _paused = false;
    int _maxFrameRate;
    double _accumulator = 0.0;
    long long _virtualFrames = 0;
    Clock::time_point _start;
    Clock::time_point _lastFrame;
    Clock::time_point _nextFrameDue;
};

} // namespace engine
