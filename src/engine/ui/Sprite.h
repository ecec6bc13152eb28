#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

class CanvasTexture;

/// A picture cut from a texture: its area in texture coordinates (0..1, v down the rows), its size in
/// texture pixels and, for nine-slice drawing, the widths of its fixed borders in texture pixels
/// (left, bottom, right, top). The texture is the owner's and must outlive the sprite's users.
struct Sprite {
    const CanvasTexture* texture = nullptr;
    Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    glm::vec2 size{0.0f};
    glm::vec4 border{0.0f};

    /// The whole of `texture` as one sprite.
    static Sprite Whole(const CanvasTexture& texture, glm::vec4 border = glm::vec4(0.0f));
};

} // namespace engine::ui
