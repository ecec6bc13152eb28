/*
 * Holds an object's active flag and its components, and tells the scene after each change so that
 * it can run the callbacks that follow.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &_transform; t != nullptr; t = t->parent()) {
        if (!t->gameObject()._activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    _scene->RefreshSubtree(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, unsigned char hears) {
    // Set before the scene is told, because Awake may run inside OnComponentAttached and
    // GetComponent goes through this pointer.
    component->_gameObject = this;
    component->_hears = hears;
    _triggerListeners += (hears & Component::HEARS_TRIGGERS) != 0 ? 1 : 0;
    // Taken before the move empties `component`; the reference stays good when the vector grows,
    // since only pointers move.
    Component& attached = *component;
    _components.push_back(std::move(component));
    _scene->OnComponentAttached(attached);
}

GameObject* GameObject::Find(std::string_view path) {
    return Scene::Current().Find(path);
}

} // namespace engine
