#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
}

namespace engine::ui {

/// Sends the primary pointer of engine::Input to the canvases: at the start of each frame it finds the
/// topmost raycast-target graphic under the pointer (highest canvas first) and delivers pointer down,
/// move, drag, up, click and the wheel's scroll to the handlers on it or above it (see EventHandlers.h).
/// Register it with Scene::AddSystem before the systems that read input; one per scene. Main thread only.
class EventSystem : public FrameSystem {
public:
    /// Pixels the pointer must travel from its press before a drag begins.
    static constexpr float DRAG_THRESHOLD = 10.0f;

    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The event system of the running scene, or nullptr.
    static EventSystem* current();

    /// The topmost raycast-target element under `screenPoint` on any canvas, or nullptr.
    [[nodiscard]] static GameObject* RaycastAll(glm::vec2 screenPoint);
    /// True when the pointer is over an element of a canvas (the water behind it should not react).
    [[nodiscard]] bool IsPointerOverUI() const;
    /// The element that took the current press (nullptr when none, or after a drag took it away).
    [[nodiscard]] GameObject* pressed() const { return _press.get(); }
    /// The element selected by the last press (an input field being typed into), or nullptr.
    [[nodiscard]] GameObject* selected() const { return _selected.get(); }
    /// Selects `object` (nullptr: nothing), telling the old and new selection.
    void SetSelected(GameObject* object);

    void GatherInput() override;
    void SceneClosing() override;

private:
    void Press(glm::vec2 position);
    void Move(glm::vec2 position);
    void Release(glm::vec2 position);
    void Scroll(glm::vec2 position, glm::vec2 notches);

    Handle<GameObject> _press;
    Handle<GameObject> _click;
    Handle<GameObject> _drag;
    Handle<GameObject> _move;
    Handle<GameObject> _selected;
    bool _dragging = false;
    bool _down = false;
    glm::vec2 _pressPosition{0.0f};
    glm::vec2 _lastPosition{0.0f};
};

} // namespace engine::ui
