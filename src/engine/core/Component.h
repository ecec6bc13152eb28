#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

/// Identifies a routine started by a component, for StopRoutine. 0 is no routine.
using RoutineId = unsigned long long;

/// A behaviour attached to a game object. The scene calls the virtual callbacks:
/// - Awake once, when the object is first active in the hierarchy (Instantiate runs it before it returns);
/// - OnEnable / OnDisable whenever the component becomes active-and-enabled or stops being so;
/// - Start once, before the component's first FixedUpdate or Update;
/// - FixedUpdate every physics step (0.02 s), Update and LateUpdate every frame, while active and enabled;
/// - OnTriggerEnter / OnTriggerExit after a physics step, from the physics world (also when disabled);
/// - OnApplicationPause(true/false) when the app is put away and comes back;
/// - OnDestroy once, at the end of the frame in which the component or its object was destroyed.
/// Components are owned by their game object; refer to them across frames through Handle.
class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Scene& scene() const;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void set_enabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    /// Schedules `call` by `name` after `delaySeconds` of game time; with repeatSeconds > 0 it repeats.
    /// Pending calls of a destroyed component never run.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                         std::function<void()> call);
    /// Cancels the pending calls of one name; the other form cancels all of this component's calls.
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view name) const;

    /// Starts a routine: it runs now up to its first co_await. Returns an id for StopRoutine.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;

    /// The callbacks a component's class overrides, of those the scene and the physics world call for
    /// every component: the others are the base's empty ones and are never called.
    enum Hears : unsigned char {
        HEARS_FIXED_UPDATE = 1,
        HEARS_UPDATE = 2,
        HEARS_LATE_UPDATE = 4,
        HEARS_TRIGGERS = 8,
    };

    GameObject* _gameObject = nullptr;
    unsigned char _hears = HEARS_FIXED_UPDATE | HEARS_UPDATE | HEARS_LATE_UPDATE | HEARS_TRIGGERS;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableDelivered = false; // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    bool _removed = false; // OnDestroy ran; memory goes at the end of the frame
};

} // namespace engine

// Component::GetComponent is defined there, after GameObject.
#include "engine/core/GameObject.h"
