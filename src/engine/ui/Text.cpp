/*
 * Carries a text through three stages, parsed markup, layout and mesh, and repeats only those a
 * change affects. Setters whose value goes into parsing call Changed, which invalidates markup and
 * layout; the others call Relayout, which keeps the parsed markup. Parsed refills its cache on
 * demand, and OnPopulateMesh renews the layout if needed, then writes a quad for each glyph that
 * has an image. It also records the scale and atlas generation it used, which MeshOutdated
 * compares with the current ones.
 */
#include "engine/ui/Text.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Text::Changed() {
    _parsedValid = false;
    Relayout();
}

void Text::Relayout() {
    _layoutValid = false;
    SetVerticesDirty();
}

void Text::set_text(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        Changed();
    }
}

// Needs a new parse, not just a new layout: the base size is written into the runs, and percent
// sizes are worked out from it while parsing.
void Text::set_fontSize(float size) {
    if (size != _fontSize) {
        _fontSize = size;
        Changed();
    }
}

void Text::set_bold(bool bold) {
    if (bold != _bold) {
        _bold = bold;
        Changed();
    }
}

void Text::set_alignment(TextAnchor alignment) {
    if (alignment != _alignment) {
        _alignment = alignment;
        Relayout();
    }
}

void Text::set_wrap(bool wrap) {
    if (wrap != _wrap) {
        _wrap = wrap;
        Relayout();
    }
}

void Text::set_lineSpacing(float spacing) {
    if (spacing != _lineSpacing) {
        _lineSpacing = spacing;
        Relayout();
    }
}

void Text::set_richText(bool richText) {
    if (richText != _richText) {
        _richText = richText;
        Changed();
    }
}

const RichText& Text::Parsed() const {
    if (!_parsedValid) {
        // The base colour stays unset, so only stretches inside a colour tag carry one; the rest
        // take the element's colour when the mesh is built, and a fade needs no new parse.
        TextStyle base;
        base.size = _fontSize;
        base.bold = _bold;
        _parsed = ParseRichText(_text, base, _richText);
        _parsedValid = true;
    }
    return _parsed;
}

TextLayoutSettings Text::Settings(float scaleFactor) const {
    return {_alignment, _wrap, _lineSpacing, scaleFactor};
}

// The built scale is 0 until the first mesh, so measuring before then uses 1.
float Text::LayoutScale() const {
    return _builtScale > 0.0f ? _builtScale : 1.0f;
}

float Text::preferredWidth() const {
    return PreferredWidth(Parsed(), Settings(LayoutScale()), FontLibrary::Shared());
}

// Lays out into a local result, leaving the layout of the last mesh untouched; each call repeats
// the whole layout.
float Text::preferredHeight() const {
    TextLayoutResult result;
    LayoutText(Parsed(), rectTransform().rect(), Settings(LayoutScale()), FontLibrary::Shared(), result);
    return result.height;
}

const CanvasTexture* Text::mainTexture() const {
    return &FontLibrary::Shared().atlas().texture();
}

bool Text::MeshOutdated(const MeshContext& context) const {
    return context.scaleFactor != _builtScale ||
           FontLibrary::Shared().atlas().generation() != _builtGeneration;
}

void Text::OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) {
    FontLibrary& fonts = FontLibrary::Shared();
    // A new colour (a fade) only recolours the glyphs; shaping and line breaking run when the text,
    // its settings, its rectangle or the canvas scale changed.
    if (!_layoutValid || context.rect != _layoutRect || context.scaleFactor != _builtScale) {
        // Set before the layout, since Settings and the inverse below both read it.
        _builtScale = context.scaleFactor;
        _layoutRect = context.rect;
        LayoutText(Parsed(), context.rect, Settings(_builtScale), fonts, _layout);
        _layoutValid = true;
    }
    Color32 own = color32();
    float inverse = 1.0f / _builtScale;
    // Placing a glyph may fill the atlas and start it over, which moves the glyphs placed before it:
    // then everything is placed again, once, in the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        triangles.clear();
        // Read before the first glyph is requested, as any Glyph call in this pass may start the
        // atlas over.
        std::uint64_t generation = fonts.atlas().generation();
        for (const PlacedGlyph& glyph : _layout.glyphs) {
            const FontLibrary::GlyphImage* image =
                fonts.Glyph(glyph.face, glyph.glyph, glyph.pixelSize, glyph.bold);
            if (image == nullptr) {
                continue;
            }
            Color32 color = own;
            if (glyph.color) {
                Color32 tag = *glyph.color;
                // The alphas multiply, so coloured stretches fade with the element: 128 and 128
                // give 128 * 128 / 255 = 64.
                color = {tag.r, tag.g, tag.b, static_cast<std::uint8_t>(tag.a * own.a / 255)};
            }
            // Images are measured in pixels and the layout in canvas units: at scale 2, an image
            // 48 pixels high covers 24 units.
            glm::vec2 topLeft = glyph.pen + image->bearing * inverse;
            glm::vec2 size = image->size * inverse;
            // Atlas rows run top down: the glyph's top edge samples the slot's first row.
            AddQuad(triangles, {topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y},
                    {image->slot.uvMin.x, image->slot.uvMax.y}, {image->slot.uvMax.x, image->slot.uvMin.y},
                    color);
        }
        // An unchanged generation means the texture coordinates written in this pass still hold.
        if (generation == fonts.atlas().generation()) {
            break;
        }
    }
    // Taken after the last pass; the value from before a restart would make MeshOutdated report
    // this new mesh as stale.
    _builtGeneration = fonts.atlas().generation();
}

} // namespace engine::ui
