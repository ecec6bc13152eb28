/*
 * Builds an image's mesh: one quad for a plain colour or a simple sprite, or up to nine for a
 * sliced one. The setters mark the mesh dirty even when the value is unchanged, and OnPopulateMesh
 * then reads sprite, type and border scale together at the next rebuild.
 */
#include "engine/ui/Image.h"

#include "engine/ui/CanvasTexture.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

// The sprite keeps a pointer to the texture, so the texture must outlive it.
Sprite Sprite::Whole(const CanvasTexture& texture, glm::vec4 border) {
    return {&texture, {{0.0f, 0.0f}, {1.0f, 1.0f}}, glm::vec2(texture.width(), texture.height()), border};
}

void Image::set_sprite(std::optional<Sprite> sprite) {
    _sprite = sprite;
    SetVerticesDirty();
}

void Image::set_type(Type type) {
    _type = type;
    SetVerticesDirty();
}

void Image::set_borderScale(float scale) {
    _borderScale = scale;
    SetVerticesDirty();
}

const CanvasTexture* Image::mainTexture() const {
    return _sprite ? _sprite->texture : nullptr;
}

void Image::OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) {
    const Rect& rect = context.rect;
    Color32 color = color32();
    if (!_sprite || _sprite->texture == nullptr) {
        AddQuad(triangles, rect.min, rect.max, {}, {}, color);
        return;
    }
    // Texture v runs down the rows while canvas y runs up: the sprite's top row goes to the top edge.
    const Sprite& s = *_sprite;
    glm::vec2 uvBottomLeft{s.uv.min.x, s.uv.max.y};
    glm::vec2 uvTopRight{s.uv.max.x, s.uv.min.y};
    // Without borders there is nothing to slice, and a sprite without a size would make the
    // division by s.size below fail; both are stretched whole.
    if (_type == Type::Simple || s.border == glm::vec4(0.0f) || s.size.x <= 0.0f || s.size.y <= 0.0f) {
        AddQuad(triangles, rect.min, rect.max, uvBottomLeft, uvTopRight, color);
        return;
    }
    glm::vec4 edge = s.border * _borderScale; // canvas units: left, bottom, right, top
    // Each axis shrinks by itself. Borders of 20 and 20 on a width of 30 give 30 / 40 = 0.75, so
    // each becomes 15 and the middle column has no width left.
    float shrinkX = edge.x + edge.z > rect.width() ? rect.width() / (edge.x + edge.z) : 1.0f;
    float shrinkY = edge.y + edge.w > rect.height() ? rect.height() / (edge.y + edge.w) : 1.0f;
    edge *= glm::vec4(shrinkX, shrinkY, shrinkX, shrinkY);
    float xs[4] = {rect.min.x, rect.min.x + edge.x, rect.max.x - edge.z, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + edge.y, rect.max.y - edge.w, rect.max.y};
    // Texture units per sprite pixel: a sprite 32 pixels wide that spans u 0 to 0.5 gives 1/64.
    // The cuts in us and vs use the unscaled borders, so scaling or shrinking changes the drawn
    // size of a border but not the part of the picture it shows.
    glm::vec2 uvPerPixel = s.uv.size() / s.size;
    float us[4] = {s.uv.min.x, s.uv.min.x + s.border.x * uvPerPixel.x, s.uv.max.x - s.border.z * uvPerPixel.x,
                   s.uv.max.x};
    float vs[4] = {s.uv.max.y, s.uv.max.y - s.border.y * uvPerPixel.y, s.uv.min.y + s.border.w * uvPerPixel.y,
                   s.uv.min.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Leaves out columns and rows with no extent, such as a middle squeezed away by the
            // borders.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
                continue;
            }
            AddQuad(triangles, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                    {us[col + 1], vs[row + 1]}, color);
        }
    }
}

} // namespace engine::ui
