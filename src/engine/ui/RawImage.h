#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

/// A whole texture (or the part `uvRect` names) stretched over the element, tinted with the graphic's
/// colour: a picture that code paints at run time. Shows either a canvas texture (the caller's; it must
/// outlive the raw image's use of it) or a texture of the renderer, which the raw image shares.
class RawImage : public Graphic {
public:
    [[nodiscard]] const CanvasTexture* texture() const { return _texture; }
    /// Shows `texture`; clears a renderer texture.
    void set_texture(const CanvasTexture* texture);
    [[nodiscard]] const std::shared_ptr<const Texture>& rendererTexture() const { return _rendererTexture; }
    /// Shows a texture of the renderer (the painted glass picture, uploaded by Texture::Apply); clears
    /// a canvas texture.
    void set_rendererTexture(std::shared_ptr<const Texture> texture);
    /// The part of the picture shown, as fractions of its size from its bottom-left corner.
    [[nodiscard]] Rect uvRect() const { return _uvRect; }
    void set_uvRect(Rect uv);

    /// Draws only part of the picture: the uvRect is cut into `columns` x `rows` cells (row 0 at its
    /// bottom) and cell (c, r) is drawn when `shown[r * columns + c]` is not 0. A picture that is mostly
    /// see-through (the glass with a few patches of moss) then fills only the pixels that show
    /// something. `columns` or `rows` of 0 draws the whole picture again.
    void set_shownCells(int columns, int rows, std::vector<std::uint8_t> shown);

    [[nodiscard]] const CanvasTexture* mainTexture() const override;
    [[nodiscard]] unsigned int externalTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) override;

private:
    const CanvasTexture* _texture = nullptr;
    std::shared_ptr<const Texture> _rendererTexture;
    Rect _uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
    int _cellColumns = 0;
    int _cellRows = 0;
    std::vector<std::uint8_t> _shownCells;
};

} // namespace engine::ui
