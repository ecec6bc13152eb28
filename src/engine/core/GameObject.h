#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

/// A named thing in the scene: a Transform, an active flag, a layer and components.
/// Created and owned by its Scene (Scene::CreateObject, Scene::Instantiate); freed at the end of the frame
/// in which it is destroyed, together with its children.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    [[nodiscard]] Transform& transform() { return _transform; }
    [[nodiscard]] const Transform& transform() const { return _transform; }
    [[nodiscard]] Scene& scene() const { return *_scene; }

    /// The object's own flag; activeInHierarchy also needs every ancestor active.
    [[nodiscard]] bool activeSelf() const { return _activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const;
    /// Activating runs Awake (first time) and OnEnable of the subtree's components; deactivating runs
    /// OnDisable and stops their routines.
    void SetActive(bool active);

    /// Collision layer, 0..31.
    [[nodiscard]] int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }

    /// Kept when scenes change (the app has a single scene, so this only records the wish).
    void DontDestroyOnLoad() { _persistent = true; }
    [[nodiscard]] bool persistent() const { return _persistent; }
    /// Destroy was called on this object or an ancestor; it goes at the end of the frame.
    [[nodiscard]] bool destroyRequested() const { return _destroyRequested; }

    /// Adds a component built from `args`. On an active object outside Instantiate, its Awake and OnEnable
    /// run before this returns.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);

    /// The first component of type T (or derived from it) on this object; nullptr if none.
    template <typename T>
    T* GetComponent() const;
    /// Searches this object and then its descendants, depth first; inactive ones only on request.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Searches this object and then its ancestors.
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// Some component here overrides OnTriggerEnter or OnTriggerExit: the physics world tells the others
    /// nothing, since their callbacks are the empty ones.
    [[nodiscard]] bool hearsTriggers() const { return _triggerListeners > 0; }

    /// Finds an active object by name or path ("menu/cleanup/Text") from the roots of the current scene.
    static GameObject* Find(std::string_view path);

private:
    friend class Scene;

    /// Which of the callbacks called on every component class T overrides (Component::Hears bits).
    template <typename T>
    static consteval unsigned char CallbacksOf();
    void AttachComponent(std::unique_ptr<Component> component, unsigned char hears);

    Scene* _scene;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _triggerListeners = 0;
    int _layer = 0;
    bool _activeSelf = true;
    bool _persistent = false;
    bool _destroyRequested = false;
};

template <typename T>
consteval unsigned char GameObject::CallbacksOf() {
    // Named through T, a callback is a member of T, or of a class between, when one of them overrides it,
    // and a member of Component when none does. An override that cannot be named from here counts as one.
    using Step = void (Component::*)();
    using Trigger = void (Component::*)(Collider&);
    constexpr bool fixedUpdate = !requires {
        requires std::is_same_v<decltype(&T::FixedUpdate), Step>;
    };
    constexpr bool update = !requires {
        requires std::is_same_v<decltype(&T::Update), Step>;
    };
    constexpr bool lateUpdate = !requires {
        requires std::is_same_v<decltype(&T::LateUpdate), Step>;
    };
    constexpr bool enter = !requires {
        requires std::is_same_v<decltype(&T::OnTriggerEnter), Trigger>;
    };
    constexpr bool exit = !requires {
        requires std::is_same_v<decltype(&T::OnTriggerExit), Trigger>;
    };
    return static_cast<unsigned char>(
        (fixedUpdate ? Component::HEARS_FIXED_UPDATE : 0) | (update ? Component::HEARS_UPDATE : 0) |
        (lateUpdate ? Component::HEARS_LATE_UPDATE : 0) | (enter || exit ? Component::HEARS_TRIGGERS : 0));
}

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    AttachComponent(std::move(component), CallbacksOf<T>());
    return result;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components) {
        if (component->_removed) {
            continue;
        }
        if (auto* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (Transform* child : _transform.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return;
    }
    for (const auto& component : _components) {
        if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->_removed) {
            out.push_back(match);
        }
    }
    for (Transform* child : _transform.children()) {
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace engine
