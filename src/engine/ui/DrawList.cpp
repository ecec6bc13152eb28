/*
 * Packs colours into bytes and batches triangles, extending the last draw command while texture
 * and clip stay the same.
 */
#include "engine/ui/DrawList.h"

#include <cmath>

namespace engine::ui {

Color32 ToColor32(glm::vec4 color) {
    // Clamping keeps values outside 0..1 within a byte; 0.5 gives 127.5, stored as 128.
    glm::vec4 c = glm::clamp(color, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f;
    return {static_cast<std::uint8_t>(std::lround(c.r)), static_cast<std::uint8_t>(std::lround(c.g)),
            static_cast<std::uint8_t>(std::lround(c.b)), static_cast<std::uint8_t>(std::lround(c.a))};
}

std::span<UIVertex> DrawList::Append(const CanvasTexture* texture, unsigned int externalTexture,
                                     const Rect& clip, std::size_t count) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    // Joining an earlier command instead would change the drawing order.
    if (commands.empty() || commands.back().texture != texture ||
        commands.back().externalTexture != externalTexture || commands.back().clip != clip) {
        commands.push_back({texture, externalTexture, clip, first, 0});
    }
    commands.back().count += static_cast<std::uint32_t>(count);
    vertices.resize(vertices.size() + count);
    // Valid until the next Append, whose resize may move the vertices.
    return {vertices.data() + first, count};
}

} // namespace engine::ui
