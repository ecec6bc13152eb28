/*
 * Drives the life cycle of game objects and their components, from creation through the frame's
 * phases to removal. An attached component is filed into one list per phase it listens to, and
 * Refresh then compares its state with what has been delivered to decide on Awake, OnEnable or
 * OnDisable. The phase functions walk those lists of raw pointers. Destroy therefore just marks or
 * queues, and the memory is released in RemoveDestroyed, after the lists have been purged.
 * Callbacks may re-enter the scene at nearly every step, which is why loops run over copies,
 * swapped-out lists or fixed counts.
 */
#include "engine/core/Scene.h"

#include "engine/core/DelayedCalls.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {

Scene* g_current = nullptr;

} // namespace

// The former current scene is saved before this one takes its place, and the destructor puts it
// back. Nested scenes must therefore be destroyed in reverse order of construction.
Scene::Scene()
    : _delayedCalls(std::make_unique<DelayedCalls>()), _routines(std::make_unique<RoutineRunner>()),
      _previous(g_current) {
    g_current = this;
}

Scene::~Scene() {
    for (FrameSystem* system : _systems) {
        // Systems are told first, while every object still exists.
        system->SceneClosing();
    }
    // Everything is destroyed: OnDisable and OnDestroy run as for any destroyed object.
    for (GameObject* root : Roots()) {
        // This just queues the root; RemoveDestroyed below runs the callbacks, with this scene
        // still current for them.
        Destroy(*root);
    }
    RemoveDestroyed();
    _routines.reset();
    g_current = _previous;
}

Scene& Scene::Current() {
    if (g_current == nullptr) {
        // Game code runs inside a scene; reaching here is a programmer error that cannot be recovered.
        Log::Error("Scene", "no current scene");
        std::abort();
    }
    return *g_current;
}

Scene* Scene::CurrentOrNull() {
    return g_current;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    // Objects are held by pointer, so references to them survive the growth of the list, and
    // appending keeps creation order.
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *_objects.back();
    if (parent != nullptr) {
        object.transform().SetParent(parent, false);
    }
    return object;
}

void Scene::RegisterTemplate(std::string name, Template build) {
    // Registering a name again replaces its builder.
    _templates[std::move(name)] = std::move(build);
}

bool Scene::HasTemplate(std::string_view name) const {
    return _templates.find(name) != _templates.end();
}

GameObject* Scene::Instantiate(std::string_view templateName, Transform* parent) {
    return Build(templateName, parent, nullptr);
}

GameObject* Scene::Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation,
                               Transform* parent) {
    Pose pose{position, rotation};
    return Build(templateName, parent, &pose);
}

// Builds nest: if template A instantiates B, _building goes 1, 2, 1, 0. B returns to A's builder
// with its components still asleep, and both roots wake when the count reaches 0.
GameObject* Scene::Build(std::string_view templateName, Transform* parent, const Pose* pose) {
    auto it = _templates.find(templateName);
    if (it == _templates.end()) {
        Log::Error("Scene", Concat("unknown template: ", templateName));
        return nullptr;
    }
    GameObject& root = CreateObject(std::string(templateName), parent);
    ++_building;
    // Queued before the builder runs, so an outer root comes before the roots built inside it. A
    // nested root that is also a child of the outer one is reached twice, and the delivered flags
    // make the second visit do nothing.
    _pendingActivation.push_back(&root);
    it->second(root);
    // The pose is set before Awake so that components wake where they were placed.
    if (pose != nullptr) {
        root.transform().set_position(pose->position);
        root.transform().set_rotation(pose->rotation);
    }
    --_building;
    if (_building == 0) {
        // Templates that instantiate other templates wake together with the outermost one.
        std::vector<GameObject*> roots;
        // The list is emptied before waking because Awake may instantiate again; that build starts
        // from a count of 0 and wakes its own roots at once.
        roots.swap(_pendingActivation);
        for (GameObject* pending : roots) {
            RefreshSubtree(*pending);
        }
    }
    return &root;
}

void Scene::OnComponentAttached(Component& component) {
    _components.push_back(&component);
    _unstarted.push_back(&component);
    if ((component._hears & Component::HEARS_FIXED_UPDATE) != 0) {
        _fixedUpdaters.push_back(&component);
    }
    if ((component._hears & Component::HEARS_UPDATE) != 0) {
        _updaters.push_back(&component);
    }
    if ((component._hears & Component::HEARS_LATE_UPDATE) != 0) {
        _lateUpdaters.push_back(&component);
    }
    // During a build the waking is left to Build, so that the template is complete and placed
    // first.
    if (!building()) {
        Refresh(component);
    }
}

// Safe to repeat: _awoken and _enableDelivered record what the component has been told, so
// callbacks run on a change of state and OnEnable and OnDisable alternate.
void Scene::Refresh(Component& component) {
    if (component._removed || building()) {
        return;
    }
    bool active = component._gameObject->activeInHierarchy();
    if (active && !component._awoken) {
        // Set before the call, so that a Refresh triggered from within Awake does not run Awake
        // again.
        component._awoken = true;
        component.Awake();
    }
    // _enabled is read after Awake, so a component that switches itself off there gets no
    // OnEnable.
    bool wantEnabled = active && component._enabled && !component._removed;
    if (wantEnabled && !component._enableDelivered) {
        component._enableDelivered = true;
        component.OnEnable();
    } else if (!wantEnabled && component._enableDelivered) {
        component._enableDelivered = false;
        component.OnDisable();
    }
    // Routines stop when the object is inactive; disabling the component alone leaves them
    // running.
    if (!active) {
        _routines->StopAll(component);
    }
}

void Scene::RefreshSubtree(GameObject& object) {
    // Callbacks may add components or children; walk by index over what exists now.
    for (size_t i = 0; i < object._components.size(); ++i) {
        Refresh(*object._components[i]);
    }
    // A copy, since callbacks may add or reparent children during the walk.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        RefreshSubtree(child->gameObject());
    }
}

void Scene::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

void Scene::Destroy(GameObject& object) {
    if (object._destroyRequested) {
        return;
    }
    // The flag keeps a second request from queueing the object twice.
    object._destroyRequested = true;
    _pendingDestroy.emplace_back(&object);
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        Destroy(object);
        return;
    }
    // Stored as an absolute game time: a delay of 1.5 asked for at 12.0 falls due at 13.5. The
    // handle lets the entry lapse if the object is gone by then.
    _delayedDestroy.emplace_back(&object, Time::time() + static_cast<double>(delaySeconds));
}

void Scene::Destroy(Component& component) {
    if (component._destroyRequested) {
        return;
    }
    component._destroyRequested = true;
    // Components have no queue of their own; this flag makes RemoveDestroyed scan for marked ones.
    _componentsRemoved = true;
}

// Splits at the first slash: "Hud/Panel/Label" looks for a root "Hud" and then "Panel/Label" below
// it. When several roots share the name, a failed search in one moves on to the next.
GameObject* Scene::Find(std::string_view path) const {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (const auto& object : _objects) {
        if (object->transform().parent() != nullptr || object->name() != first || !object->activeSelf() ||
            object->_destroyRequested) {
            continue;
        }
        Transform* found = rest.empty() ? &object->transform() : object->transform().Find(rest);
        if (found != nullptr && found->gameObject().activeInHierarchy()) {
            return &found->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects) {
        if (object->transform().parent() == nullptr) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void Scene::AddSystem(FrameSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) {
        _systems.push_back(&system);
    }
}

void Scene::RemoveSystem(FrameSystem& system) {
    std::erase(_systems, &system);
}

void Scene::RunPendingStarts() {
    // The count is fixed up front, so components attached by a Start wait for the next call.
    // Indexing stays valid when the list reallocates.
    size_t count = _unstarted.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _unstarted[i];
        if (!component->_started && component->isActiveAndEnabled()) {
            component->_started = true;
            component->Start();
        }
    }
    // Components that were inactive or disabled stay listed and are tried again next time.
    std::erase_if(_unstarted, [](const Component* component) { return component->_started; });
}

template <typename Callback>
void Scene::RunStarted(const std::vector<Component*>& list, Callback callback) {
    // Thousands of components lie scattered over the heap, and checking that one is active reads it and
    // its object: both are fetched a few components ahead, the object once the component has come.
    constexpr size_t FETCH_AHEAD = 4;
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // At index 10 this requests component 18 and the object of component 14, whose own memory
        // was requested at index 6.
        if (i + 2 * FETCH_AHEAD < count) {
            __builtin_prefetch(list[i + 2 * FETCH_AHEAD]);
        }
        if (i + FETCH_AHEAD < count) {
            __builtin_prefetch(list[i + FETCH_AHEAD]->_gameObject);
        }
        Component* component = list[i];
        if (component->_started && component->isActiveAndEnabled()) {
            callback(*component);
        }
    }
}

void Scene::RunFixedUpdate() {
    ++_fixedUpdatePass;
    RunStarted(_fixedUpdaters, [](Component& component) { component.FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunStarted(_updaters, [](Component& component) { component.Update(); });
}

void Scene::RunLateUpdate() {
    RunStarted(_lateUpdaters, [](Component& component) { component.LateUpdate(); });
}

void Scene::RunDelayedCalls() {
    double now = Time::time();
    for (size_t i = 0; i < _delayedDestroy.size();) {
        if (_delayedDestroy[i].second <= now) {
            if (GameObject* object = _delayedDestroy[i].first.get()) {
                Destroy(*object);
            }
            // The next entry moves into slot i, so i does not advance. Destroy adds to another
            // list and leaves this one alone.
            _delayedDestroy.erase(_delayedDestroy.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    _delayedCalls->RunDue(now);
}

void Scene::RunRoutines() {
    _routines->ResumeDue();
}

// Disabled components and those not yet started are told too, as long as their object is active.
void Scene::SendApplicationPause(bool paused) {
    size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (!component->_removed && component->_gameObject->activeInHierarchy()) {
            component->OnApplicationPause(paused);
        }
    }
}

void Scene::RemoveDestroyed() {
    if (_pendingDestroy.empty() && !_componentsRemoved) {
        return;
    }
    // OnDisable and OnDestroy may destroy more objects; keep going until nothing new is asked for.
    std::vector<GameObject*> doomed;
    std::vector<Component*> doomedComponents;
    for (int round = 0; round < 64 && (!_pendingDestroy.empty() || _componentsRemoved); ++round) {
        std::vector<Handle<GameObject>> pending;
        // Requests made by this round's callbacks land in the emptied queue and form the next
        // round.
        pending.swap(_pendingDestroy);
        std::vector<GameObject*> batch;
        for (const Handle<GameObject>& handle : pending) {
            if (GameObject* object = handle.get()) {
                CollectSubtree(*object, batch);
            }
        }
        // Marking the whole subtree makes later Destroy calls on its members do nothing. A child
        // queued along with its parent appears twice in the batch, which is harmless because
        // components are gathered from _components.
        for (GameObject* object : batch) {
            object->_destroyRequested = true;
            for (const auto& component : object->_components) {
                component->_destroyRequested = true;
            }
        }
        // Cleared before the callbacks, so that a component destroyed by one of them raises it
        // again.
        _componentsRemoved = false;
        std::vector<Component*> components;
        for (Component* component : _components) {
            if (component->_destroyRequested && !component->_removed) {
                components.push_back(component);
            }
        }
        // Every OnDisable of the round runs before the first OnDestroy.
        for (Component* component : components) {
            if (component->_enableDelivered) {
                component->_enableDelivered = false;
                component->OnDisable();
            }
        }
        for (Component* component : components) {
            // Done after OnDisable, so calls and routines begun there are dropped as well.
            _delayedCalls->CancelAll(*component);
            _routines->StopAll(*component);
            // A component that never woke gets no OnDestroy.
            if (component->_awoken) {
                component->OnDestroy();
            }
            component->_removed = true;
        }
        doomed.insert(doomed.end(), batch.begin(), batch.end());
        doomedComponents.insert(doomedComponents.end(), components.begin(), components.end());
    }

    // These lists hold raw pointers and must let go before the components are freed below.
    for (std::vector<Component*>* list :
         {&_components, &_unstarted, &_fixedUpdaters, &_updaters, &_lateUpdaters}) {
        std::erase_if(*list, [](const Component* component) { return component->_removed; });
    }
    // Components destroyed on their own (their object stays) leave their object's list now.
    for (Component* component : doomedComponents) {
        GameObject& owner = *component->_gameObject;
        if (!owner._destroyRequested) {
            owner._triggerListeners -= (component->_hears & Component::HEARS_TRIGGERS) != 0 ? 1 : 0;
            std::erase_if(owner._components, [&](const auto& owned) { return owned.get() == component; });
        }
    }
    // A surviving parent must not keep a link to a freed child; links between doomed objects can
    // stay.
    for (GameObject* object : doomed) {
        Transform* parent = object->transform().parent();
        if (parent != nullptr && !parent->gameObject()._destroyRequested) {
            object->transform().SetParent(nullptr, false);
        }
    }
    std::erase_if(_objects,
                  [](const std::unique_ptr<GameObject>& object) { return object->_destroyRequested; });
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
    return Scene::Current().Instantiate(templateName, parent);
}

void Destroy(GameObject& object) {
    Scene::Current().Destroy(object);
}

void Destroy(GameObject& object, float delaySeconds) {
    Scene::Current().Destroy(object, delaySeconds);
}

void Destroy(Component& component) {
    // Uses the component's own scene, which need not be the current one.
    component.scene().Destroy(component);
}

} // namespace engine
