#include "engine/ui/RawImage.h"

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RawImage::set_texture(const CanvasTexture* texture) {
    _texture = texture;
    SetVerticesDirty();
}

void RawImage::set_uvRect(Rect uv) {
    _uvRect = uv;
    SetVerticesDirty();
}

const CanvasTexture* RawImage::mainTexture() const {
    return _texture != nullptr ? _texture : &GlyphAtlas::Shared().texture();
}

void RawImage::OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) {
    const Rect& rect = context.rect;
    if (_texture == nullptr) {
        glm::vec2 white = GlyphAtlas::Shared().whiteUv();
        AddQuad(triangles, rect.min, rect.max, white, white, color32());
        return;
    }
    // A canvas texture's rows run from the top down.
    AddQuad(triangles, rect.min, rect.max, {_uvRect.min.x, 1.0f - _uvRect.min.y},
            {_uvRect.max.x, 1.0f - _uvRect.max.y}, color32());
}

} // namespace engine::ui
