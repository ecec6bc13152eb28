/*
 * Gives a component its timers, routines and enabled state by passing calls to its scene, reached
 * through the owning game object. The scene's delayed calls and routines are keyed by the
 * component, so cancelling everything leaves other components' calls alone.
 */
#include "engine/core/Component.h"

#include "engine/core/DelayedCalls.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

Scene& Component::scene() const {
    return _gameObject->scene();
}

void Component::set_enabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Set before Refresh, so isActiveAndEnabled() already gives the new answer while it runs.
    _enabled = enabled;
    scene().Refresh(*this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !_removed && _gameObject->activeInHierarchy();
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    // A repeat of 0 makes DelayedCalls release the entry just before its single run.
    InvokeRepeating(std::move(name), delaySeconds, 0.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
    if (_removed) {
        return;
    }
    // The due time is absolute: at time 12 with delay 1.5 and repeat 0.5, turns fall due at 13.5,
    // 14.0 and so on, without drifting by frame lateness.
    scene().delayedCalls().Schedule(*this, std::move(name), Time::time() + static_cast<double>(delaySeconds),
                                    repeatSeconds, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    scene().delayedCalls().Cancel(*this, name);
}

void Component::CancelInvoke() {
    scene().delayedCalls().CancelAll(*this);
}

bool Component::IsInvoking(std::string_view name) const {
    return scene().delayedCalls().IsPending(*this, name);
}

RoutineId Component::StartRoutine(Routine routine) {
    // A disabled component may still start routines; only removal or an inactive object refuses.
    if (_removed || !_gameObject->activeInHierarchy()) {
        Log::Error("Scene", Concat("StartRoutine on an inactive or destroyed object: ", _gameObject->name()));
        return 0;
    }
    return scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    scene().routines().Stop(id);
}

void Component::StopAllRoutines() {
    scene().routines().StopAll(*this);
}

} // namespace engine
