#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for before the scene resumes it.
struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Condition };
    Kind kind = Kind::None;
    long long frame = 0; ///< resume in the first frame whose Time::frameCount() reaches this
    double until = 0.0;  ///< resume once game or real time reaches this (seconds)
    std::function<bool()> condition;
};

/// A routine that waits and resumes: a C++20 coroutine started with Component::StartRoutine.
///
///     engine::Routine Main::StartUp() {
///         co_await engine::NextFrame();
///         co_await engine::Seconds(0.5f);
///         co_await engine::Until([this] { return _ready; });
///     }
///
/// It runs at once up to its first co_await; the scene resumes it in the routine phase of a later frame.
/// It is stopped (its frame destroyed, never resumed) when its component is destroyed or its game object
/// is deactivated. Write routines as member functions or free functions taking parameters by value:
/// a lambda coroutine's captures die with the lambda object.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine to its new owner (the scene's routine runner).
    CoroutineHandle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(CoroutineHandle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    CoroutineHandle _handle;
};

/// Base of the awaitables: sets what the routine waits for and suspends it.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle handle) noexcept { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame.
RoutineAwaiter NextFrame();
/// Resumes `frames` frames later (1 is the next frame).
RoutineAwaiter Frames(int frames);
/// Resumes once `seconds` of game time have passed.
RoutineAwaiter Seconds(float seconds);
/// Resumes once `seconds` of real time have passed (runs on while the app is paused).
RoutineAwaiter RealSeconds(float seconds);
/// Resumes in the first frame, from the next one on, in which `condition` holds.
RoutineAwaiter Until(std::function<bool()> condition);

} // namespace engine
