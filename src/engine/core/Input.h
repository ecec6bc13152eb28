#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

/// One finger (or the mouse) on the screen, in pixels with the origin at the bottom left.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    glm::vec2 position{0.0f};
    Phase phase = Phase::Began;
};

/// The input of the current frame, as game code reads it. The platform layer writes it at the start of
/// each frame (BeginFrame, then the events); the primary pointer is the first finger or the left mouse
/// button; the back key is Escape on the desktop and the back button on Android.
class Input {
public:
    /// The primary pointer went down / is down / went up during this frame.
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && _pressed; }
    static bool GetMouseButton(int button = 0) { return button == 0 && _held; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && _released; }
    /// Position of the primary pointer in pixels, origin bottom left.
    static glm::vec2 mousePosition() { return _position; }
    static int touchCount() { return static_cast<int>(_touches.size()); }
    static const Touch& GetTouch(int index) { return _touches.at(static_cast<size_t>(index)); }
    /// The back key was pressed during this frame.
    static bool backKeyDown() { return _back; }
    /// How far the mouse wheel turned during this frame, in wheel notches (y positive: away from the user,
    /// which scrolls a list back towards its top).
    static glm::vec2 mouseScrollDelta() { return _scroll; }

    // Written by the platform layer (and by scripted runs and tests).
    /// Clears the per-frame edges; keeps what is held.
    static void BeginFrame();
    static void PressPointer(glm::vec2 position, int id = 0);
    static void MovePointer(glm::vec2 position, int id = 0);
    static void ReleasePointer(glm::vec2 position, int id = 0);
    static void PressBack() { _back = true; }
    static void ScrollWheel(glm::vec2 notches) { _scroll += notches; }
    /// Forgets everything (a new scene, a test).
    static void Reset();

private:
    static Touch* FindTouch(int id);
    static inline bool _pressed = false;
    static inline bool _held = false;
    static inline bool _released = false;
    static inline bool _back = false;
    static inline int _primaryId = -1;
    static inline glm::vec2 _position{0.0f};
    static inline glm::vec2 _scroll{0.0f};
    static inline std::vector<Touch> _touches;
};

} // namespace engine
