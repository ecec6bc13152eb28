#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FrameSystem;
class DelayedCalls;
class RoutineRunner;

/// The one live scene: owns every game object, runs the component callbacks for the frame loop, and
/// keeps the templates that Instantiate builds from. Constructing a Scene makes it the current one
/// (Scene::Current()) until it is destroyed. Main thread only.
class Scene {
public:
    /// Builds a template's content onto a fresh root object (named after the template).
    using Template = std::function<void(GameObject& root)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] static Scene& Current();
    [[nodiscard]] static Scene* CurrentOrNull();

    /// A new, active object; under `parent` when given. Components added later wake at once.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    void RegisterTemplate(std::string name, Template build);
    [[nodiscard]] bool HasTemplate(std::string_view name) const;
    /// Builds the named template under `parent` and runs Awake and OnEnable of all its components before
    /// returning. Logs an error and returns nullptr for an unknown name.
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    GameObject* Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);

    /// Destroys the object (with its children) or the component at the end of this frame; the delayed
    /// form when `delaySeconds` of game time have passed.
    void Destroy(GameObject& object);
    void Destroy(GameObject& object, float delaySeconds);
    void Destroy(Component& component);

    /// An active object by name or path from the roots; nullptr if none.
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    /// The first live component of type T in creation order (on an active object unless asked).
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    /// Root objects in creation order.
    [[nodiscard]] std::vector<GameObject*> Roots() const;
    /// Live objects, for diagnostics and tests.
    [[nodiscard]] size_t objectCount() const { return _objects.size(); }

    void AddSystem(FrameSystem& system);
    void RemoveSystem(FrameSystem& system);
    [[nodiscard]] const std::vector<FrameSystem*>& systems() const { return _systems; }

    // The frame loop's phases, in the order FrameLoop calls them.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunDelayedCalls();
    void RunRoutines();
    void RunLateUpdate();
    void RemoveDestroyed();
    void SendApplicationPause(bool paused);

    /// FixedUpdate passes begun so far; during a pass, its number (the first is 1). Components that share
    /// work for a whole step tell by it whether this step's work is done.
    [[nodiscard]] std::uint64_t fixedUpdatePass() const { return _fixedUpdatePass; }

    [[nodiscard]] DelayedCalls& delayedCalls() { return *_delayedCalls; }
    [[nodiscard]] RoutineRunner& routines() { return *_routines; }

private:
    friend class GameObject;
    friend class Component;

    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    GameObject* Build(std::string_view templateName, Transform* parent, const Pose* pose);
    /// Brings the component's callbacks in line with its state (Awake, OnEnable, OnDisable).
    void Refresh(Component& component);
    void RefreshSubtree(GameObject& object);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const;
    void OnComponentAttached(Component& component);
    [[nodiscard]] bool building() const { return _building > 0; }
    /// Runs `callback` on each component of `list` that has started and is active and enabled; those
    /// added meanwhile wait for the next time.
    template <typename Callback>
    static void RunStarted(const std::vector<Component*>& list, Callback callback);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components; // creation order
    // The components that have not started yet and those whose class has a callback of each phase, also
    // in creation order: a phase visits only these.
    std::vector<Component*> _unstarted;
    std::vector<Component*> _fixedUpdaters;
    std::uint64_t _fixedUpdatePass = 0;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::map<std::string, Template, std::less<>> _templates;
    std::vector<FrameSystem*> _systems;
    std::vector<Handle<GameObject>> _pendingDestroy;
    std::vector<std::pair<Handle<GameObject>, double>> _delayedDestroy;
    std::unique_ptr<DelayedCalls> _delayedCalls;
    std::unique_ptr<RoutineRunner> _routines;
    std::vector<GameObject*> _pendingActivation;
    int _building = 0;
    bool _componentsRemoved = false;
    Scene* _previous = nullptr;
};

/// Shorthands for the current scene.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(GameObject& object, float delaySeconds);
void Destroy(Component& component);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Scene::Current().FindObjectOfType<T>(includeInactive);
}

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (Component* component : _components) {
        if (component->_removed || (!includeInactive && !component->gameObject().activeInHierarchy())) {
            continue;
        }
        if (auto* match = dynamic_cast<T*>(component)) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* component : _components) {
        if (component->_removed || (!includeInactive && !component->gameObject().activeInHierarchy())) {
            continue;
        }
        if (auto* match = dynamic_cast<T*>(component)) {
            found.push_back(match);
        }
    }
    return found;
}

} // namespace engine
