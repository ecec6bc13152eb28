#pragma once

namespace engine {

/// The time bases of the frame loop, written by FrameLoop and read by everyone. Seconds throughout.
class Time {
public:
    /// Seconds since the app started; keeps running while the app is paused.
    static double realtimeSinceStartup() { return _realtime; }
    /// Seconds of game time: the sum of every frame's deltaTime (stands still while paused).
    static double time() { return _time; }
    /// Seconds since the previous frame (inside FixedUpdate: the fixed step).
    static float deltaTime() { return _inFixedStep ? FIXED_STEP : _deltaTime; }
    /// Length of one physics step: 0.02 s.
    static float fixedDeltaTime() { return FIXED_STEP; }
    /// Frames started since the loop began; the first frame is 1.
    static long long frameCount() { return _frameCount; }

    static constexpr float FIXED_STEP = 0.02f;
    static constexpr int TARGET_FRAME_RATE = 30;

private:
    friend class FrameLoop;
    friend class TimeTestAccess;
    static inline double _realtime = 0.0;
    static inline double _time = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline long long _frameCount = 0;
    static inline bool _inFixedStep = false;
};

} // namespace engine
