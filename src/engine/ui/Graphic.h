#pragma once

#include "engine/core/Component.h"
#include "engine/ui/DrawList.h"

#include <glm/vec4.hpp>
#include <vector>

namespace engine::ui {

class RectTransform;

/// What a graphic needs to know about where it is drawn when it builds its mesh.
struct MeshContext {
    float scaleFactor = 1.0f; ///< screen pixels per canvas unit
    Rect rect;                ///< the element's rectangle in its local canvas units
};

/// Something the canvas draws: an image, a raw image, a text. A graphic keeps its mesh (triangles in
/// local canvas units) and rebuilds it only when something it depends on changed; its mesh effects run
/// on each rebuild. Needs a RectTransform on the same object.
class Graphic : public Component {
public:
    /// The colour (0..1 per channel) the mesh is tinted with; changing it rebuilds the mesh.
    [[nodiscard]] glm::vec4 color() const { return _color; }
    void set_color(glm::vec4 color);
    /// Only the opacity of color().
    void set_alpha(float alpha) { set_color({_color.r, _color.g, _color.b, alpha}); }
    /// A second colour multiplied in when drawing, without a rebuild (a button's pressed or disabled look).
    glm::vec4 tint{1.0f};
    /// Whether the pointer can hit this graphic (and so the handlers on it and above it).
    bool raycastTarget = true;

    /// The texture the mesh samples; nullptr for a plain colour, which is drawn without a texture.
    [[nodiscard]] virtual const CanvasTexture* mainTexture() const = 0;
    /// A texture the renderer owns (its GL name) to sample instead of mainTexture; 0 for none.
    [[nodiscard]] virtual unsigned int externalTexture() const { return 0; }
    /// Asks for a rebuild before the next draw.
    void SetVerticesDirty() { _dirty = true; }
    /// The current mesh in local canvas units for the element's rectangle `context.rect`, rebuilt first
    /// when needed.
    const std::vector<UIVertex>& Mesh(const MeshContext& context);
    /// The same for the rectangle the element has now, at `scaleFactor` pixels per canvas unit.
    const std::vector<UIVertex>& Mesh(float scaleFactor = 1.0f);
    [[nodiscard]] RectTransform& rectTransform() const;

    void OnEnable() override { _dirty = true; }

protected:
    /// Fills `triangles` (already empty) for `context.rect`, the element's local rectangle.
    virtual void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) = 0;
    /// True when the mesh built for `context` no longer fits (a new canvas scale for a text).
    [[nodiscard]] virtual bool MeshOutdated(const MeshContext& context) const {
        (void)context;
        return false;
    }
    [[nodiscard]] Color32 color32() const { return ToColor32(_color); }

private:
    glm::vec4 _color{1.0f};
    std::vector<UIVertex> _mesh;
    Rect _meshRect;
    bool _dirty = true;
};

/// Writes the two triangles of a quad: corners from `min` to `max`, texture corners `uvMin` to `uvMax`.
void AddQuad(std::vector<UIVertex>& triangles, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
             Color32 color);

} // namespace engine::ui
