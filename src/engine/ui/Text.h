#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

#include <cstdint>
#include <string>

namespace engine::ui {

/// A screen text: rich-text markup (see ParseRichText) laid out in the element's rectangle with the
/// shared fonts (FontLibrary). The mesh is rebuilt when the text, a setting, the rectangle or the
/// canvas scale changes; glyphs are rasterised at the pixel size they show at.
class Text : public Graphic {
public:
    [[nodiscard]] const std::string& text() const { return _text; }
    void set_text(std::string text);
    /// Base font size in canvas units (markup can change it per stretch).
    [[nodiscard]] float fontSize() const { return _fontSize; }
    void set_fontSize(float size);
    [[nodiscard]] bool bold() const { return _bold; }
    void set_bold(bool bold);
    [[nodiscard]] TextAnchor alignment() const { return _alignment; }
    void set_alignment(TextAnchor alignment);
    [[nodiscard]] bool wrap() const { return _wrap; }
    void set_wrap(bool wrap);
    [[nodiscard]] float lineSpacing() const { return _lineSpacing; }
    void set_lineSpacing(float spacing);
    /// When false the markup is shown as typed (an input field's text).
    [[nodiscard]] bool richText() const { return _richText; }
    void set_richText(bool richText);

    /// The width the text needs on one line per explicit line break, in canvas units.
    [[nodiscard]] float preferredWidth() const;
    /// The height of the text as laid out in the current rectangle, in canvas units.
    [[nodiscard]] float preferredHeight() const;
    /// The text as laid out for the last mesh (lines, glyph places); empty before the first draw.
    [[nodiscard]] const TextLayoutResult& layout() const { return _layout; }

    [[nodiscard]] const CanvasTexture* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) override;
    [[nodiscard]] bool MeshOutdated(const MeshContext& context) const override;

private:
    void Changed();
    void Relayout();
    [[nodiscard]] const RichText& Parsed() const;
    [[nodiscard]] float LayoutScale() const;
    [[nodiscard]] TextLayoutSettings Settings(float scaleFactor) const;

    std::string _text;
    float _fontSize = 36.0f;
    bool _bold = false;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    float _lineSpacing = 1.0f;
    bool _richText = true;

    mutable RichText _parsed;
    mutable bool _parsedValid = false;
    TextLayoutResult _layout;
    bool _layoutValid = false;
    Rect _layoutRect;
    float _builtScale = 0.0f;
    std::uint64_t _builtGeneration = 0;
};

} // namespace engine::ui
