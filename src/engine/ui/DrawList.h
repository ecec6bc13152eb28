#pragma once

#include "engine/render/ScreenBatch.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace engine::ui {

class CanvasTexture;

/// 8-bit colour channels, as vertex colours are stored.
using Color32 = glm::u8vec4;

/// Converts a colour with channels 0..1 to 8-bit channels (rounded, clamped).
Color32 ToColor32(glm::vec4 color);

/// One corner of a triangle of the canvas (position, uv, 8-bit color). In a graphic's mesh the position
/// is in the graphic's local canvas units; in a DrawList it is in screen pixels with the origin at the
/// bottom left, as the renderer's flat path draws it.
using UIVertex = engine::ScreenVertex;

/// A run of triangles that share one texture and one clip rectangle: one draw call. Without either
/// texture the triangles are plain colour, drawn without a texture read.
struct DrawCommand {
    const CanvasTexture* texture = nullptr;
    /// A texture the renderer owns (its GL name), drawn from instead of `texture` when not 0.
    unsigned int externalTexture = 0;
    Rect clip;               ///< screen pixels; nothing outside it shows
    std::uint32_t first = 0; ///< index of the first vertex in DrawList::vertices
    std::uint32_t count = 0; ///< vertices, three per triangle
};

/// What a canvas draws in one frame, in drawing order (later on top). Built on the CPU in one pass over
/// the canvas; a backend turns each command into one draw call. Keeps its storage between frames.
struct DrawList {
    std::vector<UIVertex> vertices;
    std::vector<DrawCommand> commands;

    void Clear() {
        vertices.clear();
        commands.clear();
    }
    /// Makes room for `count` more vertices (whole triangles) drawn with `texture` inside `clip`, merged
    /// into the last command when texture and clip match; the caller fills the returned vertices.
    std::span<UIVertex> Append(const CanvasTexture* texture, unsigned int externalTexture, const Rect& clip,
                               std::size_t count);
};

} // namespace engine::ui
