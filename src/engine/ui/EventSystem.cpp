/*
 * Turns each frame's mouse state into handler calls on scene objects. GatherInput runs press,
 * move, release and scroll in that order. A press hit-tests the canvases, finds the nearest object
 * at or above the hit for each kind of handler, and keeps those targets in handles. Moves then go
 * to the kept targets even when the pointer has left them; a release tests again to decide on the
 * click. Selection outlives the press.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"

#include <glm/geometric.hpp>

namespace engine::ui {
namespace {

EventSystem* g_current = nullptr;

template <typename H>
bool HasHandler(const GameObject& object) {
    for (const auto& component : object.components()) {
        // The handler interfaces do not derive from Component, so this cross-casts on the real
        // type. Disabled components do not count, which lets FindHandler go on to the parent.
        if (dynamic_cast<H*>(component.get()) != nullptr && component->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The first object from `start` up through its parents with an enabled handler of kind H.
template <typename H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start != nullptr ? &start->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (HasHandler<H>(t->gameObject())) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// Calls `call` on every enabled handler of kind H on `object`. Handlers may change the scene: the list
// is walked by index and each component checked before its call.
template <typename H, typename Call>
void Execute(GameObject* object, Call call) {
    if (object == nullptr) {
        return;
    }
    const auto& components = object->components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* handler = dynamic_cast<H*>(components[i].get());
        if (handler != nullptr && components[i]->isActiveAndEnabled()) {
            call(*handler);
        }
    }
}

} // namespace

EventSystem::EventSystem() {
    g_current = this;
}

EventSystem::~EventSystem() {
    // A newer system may already have taken over, and must then stay current.
    if (g_current == this) {
        g_current = nullptr;
    }
}

EventSystem* EventSystem::current() {
    return g_current;
}

GameObject* EventSystem::RaycastAll(glm::vec2 screenPoint) {
    const std::vector<Canvas*>& canvases = Canvas::All();
    // Walks from the last canvas to the first: three canvases give 2, 1, 0, and an empty list
    // gives none.
    for (size_t i = canvases.size(); i-- > 0;) {
        if (GameObject* hit = canvases[i]->Raycast(screenPoint)) {
            return hit;
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI() const {
    return RaycastAll(Input::mousePosition()) != nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* old = _selected.get();
    if (old == object) {
        return;
    }
    // Stored before the calls, so a handler that asks selected() sees the new object.
    _selected = object;
    Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
}

void EventSystem::GatherInput() {
    if (Input::GetMouseButtonDown()) {
        Press(Input::mousePosition());
    }
    // Press sets _lastPosition, so a press is not also a movement at the same position.
    if (_down && Input::GetMouseButton() && Input::mousePosition() != _lastPosition) {
        Move(Input::mousePosition());
    }
    if (Input::GetMouseButtonUp() && _down) {
        Release(Input::mousePosition());
    }
    if (Input::mouseScrollDelta() != glm::vec2(0.0f)) {
        Scroll(Input::mousePosition(), Input::mouseScrollDelta());
    }
}

void EventSystem::Press(glm::vec2 position) {
    _down = true;
    _dragging = false;
    _pressPosition = _lastPosition = position;
    GameObject* hit = RaycastAll(position);
    // A press on nothing, or where no select handler is found, passes nullptr and clears the
    // selection.
    SetSelected(FindHandler<SelectHandler>(hit));
    GameObject* down = FindHandler<PointerDownHandler>(hit);
    _click = FindHandler<PointerClickHandler>(hit);
    _drag = FindHandler<DragHandler>(hit);
    _move = FindHandler<PointerMoveHandler>(hit);
    // An element that handles clicks but not downs still owns the press, so pressed() reports it.
    _press = down != nullptr ? down : _click.get();
    PointerEvent event{position, position, {0.0f, 0.0f}};
    Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
}

void EventSystem::Move(glm::vec2 position) {
    PointerEvent event{position, _pressPosition, position - _lastPosition};
    _lastPosition = position;
    Execute<PointerMoveHandler>(_move.get(), [&](PointerMoveHandler& h) { h.OnPointerMove(event); });
    // Measured from the press point, so slow movement adds up: (0,0) to (6,8) is 10 and starts the
    // drag.
    if (_drag && !_dragging && glm::distance(position, _pressPosition) >= DRAG_THRESHOLD) {
        _dragging = true;
        // An object that owns both press and drag keeps its press. Another owner gets its up now,
        // and clearing both handles stops Release from sending a second up or a click.
        if (_press && _press.get() != _drag.get()) {
            Execute<PointerUpHandler>(_press.get(), [&](PointerUpHandler& h) { h.OnPointerUp(event); });
            _press = nullptr;
            _click = nullptr;
        }
        Execute<DragHandler>(_drag.get(), [&](DragHandler& h) { h.OnBeginDrag(event); });
    }
    if (_dragging) {
        Execute<DragHandler>(_drag.get(), [&](DragHandler& h) { h.OnDrag(event); });
    }
}

void EventSystem::Release(glm::vec2 position) {
    // Delivers the last stretch of movement. This may itself start a drag and clear _press, so
    // _press is read afterwards.
    if (position != _lastPosition) {
        Move(position);
    }
    PointerEvent event{position, _pressPosition, {0.0f, 0.0f}};
    GameObject* press = _press.get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    GameObject* clickHere = FindHandler<PointerClickHandler>(RaycastAll(position));
    // Both lookups climb to the handler's object, so releasing over a different child of the same
    // button still clicks.
    if (press != nullptr && clickHere != nullptr && clickHere == _click.get()) {
        Execute<PointerClickHandler>(clickHere, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
    }
    if (_dragging) {
        Execute<DragHandler>(_drag.get(), [&](DragHandler& h) { h.OnEndDrag(event); });
    }
    // Reset after the calls, so the handlers above can still ask pressed().
    _down = false;
    _dragging = false;
    _press = _click = _drag = _move = nullptr;
}

void EventSystem::Scroll(glm::vec2 position, glm::vec2 notches) {
    PointerEvent event{position, position, {0.0f, 0.0f}, notches};
    GameObject* target = FindHandler<ScrollHandler>(RaycastAll(position));
    Execute<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(event); });
}

void EventSystem::SceneClosing() {
    // Drops the targets without calling handlers; with _down false, a later button-up is ignored
    // until a new press.
    _press = _click = _drag = _move = _selected = nullptr;
    _down = false;
    _dragging = false;
}

} // namespace engine::ui
