#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RawImage::set_texture(const CanvasTexture* texture) {
    _texture = texture;
    _rendererTexture.reset();
    SetVerticesDirty();
}

void RawImage::set_rendererTexture(std::shared_ptr<const Texture> texture) {
    _rendererTexture = std::move(texture);
    _texture = nullptr;
    SetVerticesDirty();
}

unsigned int RawImage::externalTexture() const {
    return _rendererTexture ? _rendererTexture->handle() : 0;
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
    if (_texture == nullptr && !_rendererTexture) {
        glm::vec2 white = GlyphAtlas::Shared().whiteUv();
        AddQuad(triangles, rect.min, rect.max, white, white, color32());
        return;
    }
    // Texture coordinates of both kinds run from the picture's top row down.
    AddQuad(triangles, rect.min, rect.max, {_uvRect.min.x, 1.0f - _uvRect.min.y},
            {_uvRect.max.x, 1.0f - _uvRect.max.y}, color32());
}

} // namespace engine::ui
