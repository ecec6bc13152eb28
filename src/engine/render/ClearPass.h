#pragma once

#include "engine/core/FrameSystem.h"

#include <glm/vec4.hpp>

namespace engine {

/// Starts every frame's drawing by clearing the screen to one colour (and depth), so that a frame with
/// nothing else in it still shows something defined.
class ClearPass final : public FrameSystem {
public:
    explicit ClearPass(glm::vec4 colour) : _colour(colour) {}
    /// Runs in the draw phase of the frame. Needs a current GL context.
    void Draw() override;

private:
    glm::vec4 _colour;
};

} // namespace engine
