#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <optional>

namespace engine::ui {

/// A sprite tinted with the graphic's colour, or a plain coloured rectangle when it has no sprite.
/// Sliced images keep the sprite's borders at their size (times borderScale canvas units per sprite
/// pixel) and stretch the middle: panels and buttons of any size from one small picture. Borders wider
/// than the rectangle shrink in proportion.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    [[nodiscard]] const std::optional<Sprite>& sprite() const { return _sprite; }
    void set_sprite(std::optional<Sprite> sprite);
    [[nodiscard]] Type type() const { return _type; }
    void set_type(Type type);
    [[nodiscard]] float borderScale() const { return _borderScale; }
    void set_borderScale(float scale);

    [[nodiscard]] const CanvasTexture* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) override;

private:
    std::optional<Sprite> _sprite;
    Type _type = Type::Simple;
    float _borderScale = 1.0f;
};

} // namespace engine::ui
