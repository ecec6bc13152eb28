#pragma once

#include "engine/core/Component.h"

namespace game {

// Waves a fish's tail; the steering sets how fast. The phase advances by `speed` radians per second of
// frame time, and `swing` (-1..1) is what the body renderer bends the tail by.
class TailAnimation : public engine::Component {
public:
    [[nodiscard]] float speed() const { return _speed; }
    void set_speed(float speed) { _speed = speed; }
    [[nodiscard]] float swing() const { return _swing; }
    // Radians; what the body renderer's tail wave runs on.
    [[nodiscard]] float phase() const { return _phase; }

    void LateUpdate() override;

private:
    float _speed = 2.0f;
    float _phase = 0.0f;
    float _swing = 0.0f;
};

} // namespace game
