/*
 * Caches each graphic's triangles and rebuilds them on demand. Setters and effects merely mark the
 * graphic dirty; the work happens in Mesh, which clears the vector, lets the subclass fill it
 * through OnPopulateMesh and then passes it through the enabled mesh effects. The returned
 * reference is to the graphic's own vector, so its contents change at the next rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::set_color(glm::vec4 color) {
    if (color != _color) {
        _color = color;
        _dirty = true;
    }
}

RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (rt == nullptr) {
        // Programmer error in the scene: every canvas element carries a RectTransform.
        Log::Error("UI", Concat("graphic without a RectTransform on ", gameObject().name()));
        return gameObject().AddComponent<RectTransform>();
    }
    return *rt;
}

const std::vector<UIVertex>& Graphic::Mesh(float scaleFactor) {
    MeshContext context;
    context.scaleFactor = scaleFactor;
    context.rect = rectTransform().rect();
    return Mesh(context);
}

const std::vector<UIVertex>& Graphic::Mesh(const MeshContext& context) {
    const Rect& rect = context.rect;
    // A moved or resized rectangle rebuilds without anyone marking the graphic dirty; MeshOutdated
    // covers what else a subclass depends on, such as the scale.
    if (!_dirty && rect == _meshRect && !MeshOutdated(context)) {
        return _mesh;
    }
    // Cleared before the build, so a SetVerticesDirty made while building survives and causes
    // another rebuild at the next call.
    _dirty = false;
    _meshRect = rect;
    _mesh.clear();
    OnPopulateMesh(_mesh, context);
    // Effects run in component order, each on the output of the one before.
    for (const auto& component : gameObject().components()) {
        auto* effect = dynamic_cast<MeshEffect*>(component.get());
        if (effect != nullptr && effect->isActiveAndEnabled()) {
            effect->ModifyMesh(_mesh);
        }
    }
    return _mesh;
}

void AddQuad(std::vector<UIVertex>& triangles, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
             Color32 color) {
    UIVertex a{min, uvMin, color};
    UIVertex b{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    UIVertex c{max, uvMax, color};
    UIVertex d{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    // Both triangles share the diagonal a-c and turn the same way, counter-clockwise when min is
    // below and left of max.
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
}

void MeshEffect::SetGraphicDirty() {
    if (auto* graphic = GetComponent<Graphic>()) {
        graphic->SetVerticesDirty();
    }
}

} // namespace engine::ui
