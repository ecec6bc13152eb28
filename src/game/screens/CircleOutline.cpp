#include "game/screens/CircleOutline.h"

#include <cmath>

namespace game {

void CircleOutline::ModifyMesh(std::vector<engine::ui::UIVertex>& triangles) {
    const engine::ui::Color32 colour = engine::ui::ToColor32(m_EffectColor);
    size_t begin = 0;
    size_t end = triangles.size();
    triangles.reserve(end * static_cast<size_t>(std::max(m_nEffectNumber, 0) + 1));
    for (int i = 0; i < m_nEffectNumber; ++i) {
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(m_nEffectNumber);
        const glm::vec2 offset{std::cos(angle) * m_EffectDistance, std::sin(angle) * m_EffectDistance};
        // Each round shifts the copies the round before appended; the last copies, never shifted, are
        // the graphic itself, drawn after every outline.
        for (size_t v = begin; v < end; ++v) {
            triangles.push_back(triangles[v]);
            engine::ui::UIVertex& vertex = triangles[v];
            const std::uint8_t ownAlpha = vertex.color.a;
            vertex.position += offset;
            vertex.color = colour;
            if (m_UseGraphicAlpha) {
                vertex.color.a = static_cast<std::uint8_t>(static_cast<int>(colour.a) * ownAlpha / 255);
            }
        }
        begin = end;
        end = triangles.size();
    }
}

} // namespace game
