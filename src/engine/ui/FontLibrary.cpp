/*
 * Picks font faces through fontconfig, shapes text with HarfBuzz and draws glyphs with FreeType
 * into the shared atlas. The constructor builds two parallel chains of face indices, regular and
 * bold, and adds fallback faces for probed scripts the chain cannot write yet. Shape splits text
 * into segments by face and returns glyph numbers tagged with that face. Glyph takes such a face
 * and number and returns the glyph's place in the atlas, drawing it on first use. Both methods
 * change the size set on the shared faces, so their calls must not overlap.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <optional>
#include <unordered_map>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

namespace engine::ui {
namespace {

constexpr const char* TAG = "UI";

// The scripts after Latin, each with a character its fallback face must have, in the order the chain
// tries them: Japanese kana and kanji, Traditional Chinese, Korean hangul.
struct ScriptProbe {
    const char* pattern;
    char32_t character;
};
// Kana and kanji are probed apart because a face may have one without the other; the second opens
// a face only if the chain still lacks the character.
constexpr ScriptProbe SCRIPT_PROBES[] = {
    {"sans-serif:lang=ja", 0x3042},
    {"sans-serif:lang=ja", 0x6F22},
    {"sans-serif:lang=zh-tw", 0x7E41},
    {"sans-serif:lang=ko", 0xD55C},
};

struct FontFile {
    std::string path;
    int index = 0;
};

std::optional<FontFile> FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    // A pattern without an index leaves 0, the first face in the file.
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The string belongs to the pattern, so it is copied here before the caller destroys that
    // pattern.
    return FontFile{reinterpret_cast<const char*>(file), index};
}

std::optional<FontFile> MatchName(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    // Fontconfig expects both substitutions before a match: the configured rules first, then
    // defaults for whatever the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    std::optional<FontFile> file = font != nullptr ? FileOf(font) : std::nullopt;
    if (font != nullptr) {
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return file;
}

// The first face, in fontconfig's order of preference for `pattern`, that has `character`.
std::optional<FontFile> MatchCovering(FcConfig* config, const char* name, char32_t character) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Passing FcFalse keeps the full list, without dropping faces whose characters earlier ones
    // already cover.
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::optional<FontFile> found;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, character) != FcFalse) {
            found = FileOf(fonts->fonts[i]);
        }
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    return found;
}

bool IsSpaceOrControl(char32_t c) {
    // Includes the ideographic and no-break spaces. FaceFor keeps all of these on the current
    // face, so a space does not split a segment.
    return c <= 0x20 || c == 0x3000 || c == 0x00A0;
}

bool IsHangul(char32_t c) {
    // Jamo, compatibility jamo and the syllable block, in that order.
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}

} // namespace

// Returns the character at `offset` and moves `offset` past it; `offset` must be below
// text.size(). A malformed or cut-off sequence gives U+FFFD and moves on by one byte, so a
// caller's loop always advances.
char32_t DecodeUtf8(std::string_view text, size_t& offset) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(offset);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || offset + static_cast<size_t>(length) > text.size()) {
        ++offset;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. The
    // bytes E3 81 82 give 0x3, then 0xC1, then 0x3042.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(offset + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++offset;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    offset += static_cast<size_t>(length);
    return c;
}

struct FontLibrary::Impl {
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        std::string path;
        bool boldFace = false;
        // The size last set on `ft` and known to `hb`; 0 until SetSize first runs.
        int pixelSize = 0;
    };
    FT_Library library = nullptr;
    // Faces are appended and never removed or reordered, so an index held in a chain, a shaped
    // glyph or a cache key stays valid.
    std::vector<Face> faces;
    std::vector<int> regular; // face indices, first choice first
    // Grows together with `regular`: each position holds the bold counterpart of the regular face
    // at that position.
    std::vector<int> bold;
    // Hangul always comes from the Korean face, so a word never mixes two designs where an earlier
    // face has a few of its syllables.
    int hangulFace = -1;
    // An empty value means the glyph has no picture. The places hold only while glyphsGeneration
    // equals the atlas's generation.
    std::unordered_map<std::uint64_t, std::optional<GlyphImage>> glyphs;
    std::uint64_t glyphsGeneration = 0;
    hb_buffer_t* buffer = nullptr;

    std::optional<int> Open(const FontFile& file, bool boldFace) {
        for (size_t i = 0; i < faces.size(); ++i) {
            if (faces[i].path == file.path && faces[i].boldFace == boldFace) {
                return static_cast<int>(i);
            }
        }
        Face face;
        if (FT_New_Face(library, file.path.c_str(), file.index, &face.ft) != 0) {
            Log::Error(TAG, Concat("cannot open font ", file.path));
            return std::nullopt;
        }
        // HarfBuzz takes its own reference to the FreeType face, which the destructor releases
        // before it closes the library.
        face.hb = hb_ft_font_create_referenced(face.ft);
        face.path = file.path;
        face.boldFace = boldFace;
        faces.push_back(face);
        return static_cast<int>(faces.size() - 1);
    }

    void SetSize(Face& face, int pixelSize) {
        if (face.pixelSize != pixelSize) {
            FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize));
            // HarfBuzz keeps scale data taken from the FreeType face, so without this call it
            // would go on shaping at the old size.
            hb_ft_font_changed(face.hb);
            face.pixelSize = pixelSize;
        }
    }

    // The face of `chain` for a character; spaces and controls stay with the face before them.
    int FaceFor(const std::vector<int>& chain, char32_t c, int previous) const {
        if (IsSpaceOrControl(c) && previous >= 0) {
            return previous;
        }
        if (hangulFace >= 0 && IsHangul(c)) {
            return hangulFace;
        }
        for (int index : chain) {
            // Glyph index 0 means the face lacks the character.
            if (FT_Get_Char_Index(faces[static_cast<size_t>(index)].ft, c) != 0) {
                return index;
            }
        }
        // When no face has the character, staying on the current face avoids splitting the
        // segment. The chain must not be empty, which Shape ensures through available().
        return previous >= 0 ? previous : chain.front();
    }
};

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : _impl(std::make_unique<Impl>()), _atlas(GlyphAtlas::Shared()) {
    Impl& impl = *_impl;
    if (FT_Init_FreeType(&impl.library) != 0) {
        Log::Error(TAG, "FreeType did not start: texts draw nothing");
        return;
    }
    impl.buffer = hb_buffer_create();
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::optional<FontFile> sans = MatchName(config, "sans-serif");
    std::optional<FontFile> sansBold = MatchName(config, "sans-serif:weight=bold");
    int regularFace = sans ? impl.Open(*sans, false).value_or(-1) : -1;
    // A bold match that is the regular file again means there is no real bold: thicken instead.
    bool realBold = sansBold && sans && sansBold->path != sans->path;
    // If the bold file does not open, the regular face takes its place; its boldFace flag is
    // false, so Glyph thickens it.
    int boldFace = realBold ? impl.Open(*sansBold, true).value_or(regularFace) : regularFace;
    if (regularFace >= 0) {
        impl.regular.push_back(regularFace);
        impl.bold.push_back(boldFace);
    }
    for (const ScriptProbe& probe : SCRIPT_PROBES) {
        // Covers looks at the chain built so far, so each fallback can spare later probes. If an
        // earlier face already has the hangul probe, hangulFace stays -1 and hangul goes through
        // the chain.
        if (Covers(probe.character)) {
            continue;
        }
        std::optional<FontFile> file = MatchCovering(config, probe.pattern, probe.character);
        int face = file ? impl.Open(*file, false).value_or(-1) : -1;
        if (face < 0) {
            Log::Warning(TAG, Concat("no font has the character ", static_cast<unsigned>(probe.character),
                                     ": it shows as a box"));
            continue;
        }
        impl.regular.push_back(face);
        // The same face serves both chains; opened with boldFace false, it is thickened by Glyph
        // for bold text.
        impl.bold.push_back(face);
        if (IsHangul(probe.character)) {
            impl.hangulFace = face;
        }
    }
    FcConfigDestroy(config);
    if (impl.regular.empty()) {
        Log::Error(TAG, "no font found through fontconfig: texts draw nothing");
        return;
    }
    const FT_Face first = impl.faces[static_cast<size_t>(impl.regular.front())].ft;
    // Font units become fractions of the em, to be scaled by any text size. FreeType's descender
    // is negative below the baseline, so -200 in an em of 1000 gives a descent of 0.2. The check
    // avoids dividing by zero for faces without an em.
    if (first->units_per_EM > 0) {
        auto em = static_cast<float>(first->units_per_EM);
        _metrics.ascent = static_cast<float>(first->ascender) / em;
        _metrics.descent = -static_cast<float>(first->descender) / em;
        _metrics.lineHeight = static_cast<float>(first->height) / em;
    }
}

FontLibrary::~FontLibrary() {
    // The HarfBuzz fonts go first because they refer to FreeType faces; FT_Done_FreeType then
    // closes the faces along with the library.
    for (Impl::Face& face : _impl->faces) {
        hb_font_destroy(face.hb);
    }
    if (_impl->buffer != nullptr) {
        hb_buffer_destroy(_impl->buffer);
    }
    if (_impl->library != nullptr) {
        FT_Done_FreeType(_impl->library);
    }
}

bool FontLibrary::available() const {
    return !_impl->regular.empty();
}

std::vector<std::string> FontLibrary::faceFiles() const {
    std::vector<std::string> files;
    for (int index : _impl->regular) {
        files.push_back(_impl->faces[static_cast<size_t>(index)].path);
    }
    return files;
}

bool FontLibrary::Covers(char32_t codepoint) const {
    return std::any_of(_impl->regular.begin(), _impl->regular.end(), [&](int index) {
        return FT_Get_Char_Index(_impl->faces[static_cast<size_t>(index)].ft, codepoint) != 0;
    });
}

void FontLibrary::Shape(std::string_view text, size_t begin, size_t end, int pixelSize, bool bold,
                        std::vector<ShapedGlyph>& out) {
    Impl& impl = *_impl;
    if (!available() || begin >= end) {
        return;
    }
    const std::vector<int>& chain = bold ? impl.bold : impl.regular;
    size_t offset = begin;
    int face = -1;
    while (offset < end) {
        // One segment: the longest stretch that one face can write.
        size_t segmentStart = offset;
        size_t probe = offset;
        // The face carries over from the previous segment; at the very start it is -1, so a
        // leading space is looked up in the chain like a letter.
        face = impl.FaceFor(chain, DecodeUtf8(text, probe), face);
        offset = probe;
        while (offset < end) {
            size_t next = offset;
            // Decoding moves `next`, not `offset`, so the character that ends this segment is left
            // to start the following one.
            if (impl.FaceFor(chain, DecodeUtf8(text, next), face) != face) {
                break;
            }
            offset = next;
        }
        Impl::Face& f = impl.faces[static_cast<size_t>(face)];
        impl.SetSize(f, pixelSize);
        hb_buffer_clear_contents(impl.buffer);
        // Passing the whole text with a range, not a slice, lets HarfBuzz see the neighbouring
        // characters and makes each cluster a byte offset into `text`.
        hb_buffer_add_utf8(impl.buffer, text.data(), static_cast<int>(text.size()),
                           static_cast<unsigned>(segmentStart), static_cast<int>(offset - segmentStart));
        // Sets direction, script and language from the segment's own characters; hb_shape needs
        // them set.
        hb_buffer_guess_segment_properties(impl.buffer);
        hb_shape(f.hb, impl.buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(impl.buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(impl.buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, `codepoint` holds a glyph index, not a character. Positions are in
            // 64ths of a pixel: an advance of 832 becomes 13. Results are added after whatever
            // `out` already holds.
            out.push_back({face, info[i].codepoint, info[i].cluster,
                           static_cast<float>(pos[i].x_advance) / 64.0f,
                           glm::vec2(pos[i].x_offset, pos[i].y_offset) / 64.0f});
        }
    }
}

const FontLibrary::GlyphImage* FontLibrary::Glyph(int face, std::uint32_t glyph, int pixelSize, bool bold) {
    Impl& impl = *_impl;
    if (face < 0 || static_cast<size_t>(face) >= impl.faces.size()) {
        return nullptr;
    }
    if (impl.glyphsGeneration != _atlas.generation()) {
        impl.glyphs.clear();
        impl.glyphsGeneration = _atlas.generation();
    }
    Impl::Face& f = impl.faces[static_cast<size_t>(face)];
    // A real bold face needs no thickening, so bold and regular requests for it share one cache
    // entry.
    bool thicken = bold && !f.boldFace;
    // The face starts at bit 56, thickening is bit 55, the size takes bits 40 to 54 and the glyph
    // the low 32. Face 1, not thickened, size 32, glyph 5 gives 0x0100200000000005.
    std::uint64_t key = (static_cast<std::uint64_t>(face) << 56) |
                        (static_cast<std::uint64_t>(thicken) << 55) |
                        (static_cast<std::uint64_t>(pixelSize & 0x7FFF) << 40) | glyph;
    if (auto found = impl.glyphs.find(key); found != impl.glyphs.end()) {
        return found->second ? &*found->second : nullptr;
    }
    // Remembered as "no picture" until it is placed, so a glyph that fails is not tried every frame.
    impl.glyphs[key] = std::nullopt;
    impl.SetSize(f, pixelSize);
    // Embedded bitmaps are refused so that scalable faces deliver an outline, which the thickening
    // below needs.
    if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return nullptr;
    }
    FT_GlyphSlot slot = f.ft->glyph;
    if (thicken && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // About what a bold cut adds to the strokes: a 24th of the size.
        FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(pixelSize * 64 / 24));
    }
    // A space renders to an empty bitmap, so it leaves here and stays remembered as having no
    // picture.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.width == 0 ||
        slot->bitmap.rows == 0) {
        return nullptr;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    // Read before Add, since Add itself may start the atlas over and change the generation.
    std::uint64_t generation = _atlas.generation();
    auto placed = _atlas.Add(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.buffer,
                             bitmap.pitch);
    if (!placed) {
        return nullptr;
    }
    if (generation != _atlas.generation()) {
        // The atlas started over: every other cached place is gone; keep only this one.
        impl.glyphs.clear();
        impl.glyphsGeneration = _atlas.generation();
    }
    GlyphImage image{*placed, glm::vec2(bitmap.width, bitmap.rows),
                     glm::vec2(slot->bitmap_left, slot->bitmap_top)};
    std::optional<GlyphImage>& stored = impl.glyphs[key];
    stored = image;
    // Entries of an unordered_map keep their address while it grows, so the pointer holds until
    // the cache is cleared, which a later Glyph call does once the atlas has started over.
    return &*stored;
}

} // namespace engine::ui
