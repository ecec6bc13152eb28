#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <glm/glm.hpp>

namespace engine {

class Transform;

/// A running value animation, as returned by Tweens. Setters may be chained right after creation:
///
///     _fade = Tweens::Float([this] { return group.alpha; }, [this](float a) { group.alpha = a; }, 1, 0.25f)
///                 .SetDelay(0.1f).SetEase(Ease::OutCubic).OnComplete([this] { Hide(); });
///
/// A default-constructed handle names no tween. Handles are cheap values; a finished or killed tween's
/// handle stays harmless (IsActive false, Kill does nothing).
class TweenHandle {
public:
    TweenHandle() = default;

    /// Seconds to wait before the animation starts (and reads its start value), on the tween's clock.
    TweenHandle& SetDelay(float seconds);
    /// Runs the delay and the animation on real time (Time::realtimeSinceStartup) instead of game time:
    /// a frame longer than the game-time step limit, or a pause, does not slow it down. Game time is the
    /// default.
    TweenHandle& SetRealTime();
    TweenHandle& SetEase(Ease ease);
    /// The tween dies with `owner` (no callback runs once the owner is gone).
    TweenHandle& SetLink(const Object& owner);
    TweenHandle& OnStart(std::function<void()> callback);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);

    /// Still waiting or running.
    [[nodiscard]] bool IsActive() const;
    /// Stops the tween; with complete it jumps to the end value and runs OnComplete first.
    void Kill(bool complete = false);

private:
    friend class Tweens;
    explicit TweenHandle(unsigned long long id) : _id(id) {}
    unsigned long long _id = 0;
};

/// Creates value animations. Each reads its start value through `get` when it starts (after its delay),
/// writes through `set` every frame in the tween phase and ends exactly at `end` after `duration` seconds
/// of game time (of real time after SetRealTime).
class Tweens {
public:
    static TweenHandle Float(std::function<float()> get, std::function<void(float)> set, float end,
                             float duration);
    static TweenHandle Vector2(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                               glm::vec2 end, float duration);
    static TweenHandle Vector3(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                               glm::vec3 end, float duration);
    /// Colours are RGBA in 0..1, blended per channel.
    static TweenHandle Color(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                             glm::vec4 end, float duration);
    /// Local scale of a transform; linked to its game object.
    static TweenHandle Scale(Transform& transform, glm::vec3 end, float duration);
    /// Kills every tween (tests, scene changes).
    static void KillAll();
    [[nodiscard]] static int activeCount();
};

} // namespace engine
