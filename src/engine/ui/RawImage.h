#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>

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

    [[nodiscard]] const CanvasTexture* mainTexture() const override;
    [[nodiscard]] unsigned int externalTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) override;

private:
    const CanvasTexture* _texture = nullptr;
    std::shared_ptr<const Texture> _rendererTexture;
    Rect _uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
};

} // namespace engine::ui
