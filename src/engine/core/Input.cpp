/*
 * Turns pointer events into the state game code reads during a frame. BeginFrame has to run before
 * the frame's events, since it wipes the edges they set. One pointer at a time is primary and
 * drives the button flags; the others appear only in the touch list.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

Touch* Input::FindTouch(int id) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.id == id; });
    return it == _touches.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
    _pressed = false;
    _released = false;
    _back = false;
    _scroll = glm::vec2(0.0f);
    // An ended touch stays listed for the rest of its frame, so readers can see the Ended phase
    // before it goes.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& touch : _touches) {
        touch.phase = Touch::Phase::Stationary;
    }
}

void Input::PressPointer(glm::vec2 position, int id) {
    if (Touch* existing = FindTouch(id)) {
        existing->position = position;
        existing->phase = Touch::Phase::Began;
    } else {
        _touches.push_back({id, position, Touch::Phase::Began});
    }
    // A second finger never takes over when the first lifts; the role waits for the next press.
    if (_primaryId < 0) {
        _primaryId = id;
        _pressed = true;
        _held = true;
        _position = position;
    }
}

void Input::MovePointer(glm::vec2 position, int id) {
    if (Touch* touch = FindTouch(id)) {
        touch->position = position;
        // A press and a move in one frame still read as Began, so the start is not lost.
        if (touch->phase != Touch::Phase::Began) {
            touch->phase = Touch::Phase::Moved;
        }
    }
    if (id == _primaryId || _primaryId < 0) {
        // A mouse reports its position while no button is down, as a hovering pointer.
        _position = position;
    }
}

void Input::ReleasePointer(glm::vec2 position, int id) {
    if (Touch* touch = FindTouch(id)) {
        touch->position = position;
        touch->phase = Touch::Phase::Ended;
    }
    if (id == _primaryId) {
        _primaryId = -1;
        // _pressed is left alone: a tap within one frame reports both down and up, with _held
        // false.
        _released = true;
        _held = false;
        _position = position;
    }
}

void Input::Reset() {
    _pressed = _held = _released = _back = false;
    _primaryId = -1;
    _position = glm::vec2(0.0f);
    _scroll = glm::vec2(0.0f);
    _touches.clear();
}

} // namespace engine
