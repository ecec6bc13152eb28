#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

/// A whole texture (or the part `uvRect` names) stretched over the element, tinted with the graphic's
/// colour: a picture that code paints at run time. The texture is the caller's and must outlive the
/// raw image's use of it.
class RawImage : public Graphic {
public:
    [[nodiscard]] const CanvasTexture* texture() const { return _texture; }
    void set_texture(const CanvasTexture* texture);
    /// The part of the picture shown, as fractions of its size from its bottom-left corner.
    [[nodiscard]] Rect uvRect() const { return _uvRect; }
    void set_uvRect(Rect uv);

    [[nodiscard]] const CanvasTexture* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) override;

private:
    const CanvasTexture* _texture = nullptr;
    Rect _uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
};

} // namespace engine::ui
