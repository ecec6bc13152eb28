#pragma once

#include "engine/ui/MeshEffect.h"

#include <glm/vec4.hpp>

namespace game {

// A soft outline around a text or picture: the graphic is drawn m_nEffectNumber times as a shifted,
// tinted copy around its place, and once more on top where it stands.
class CircleOutline : public engine::ui::MeshEffect {
public:
    glm::vec4 m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Canvas units.
    float m_EffectDistance = 1.0f;
    int m_nEffectNumber = 4;
    bool m_UseGraphicAlpha = true;

    void ModifyMesh(std::vector<engine::ui::UIVertex>& triangles) override;
};

} // namespace game
