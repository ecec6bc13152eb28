/*
 * Turns parsed rich text into placed glyphs and line records, in canvas units with y up.
 * LayoutText drives the passes in a fixed order: Shape makes glyphs and groups them into units,
 * BreakLines cuts the units into spans, AvoidShortLastLine may move a span boundary, and then
 * baselines and pen positions are computed. The passes after shaping work on indices into one unit
 * list, so a new break never needs reshaping. Shaping happens in screen pixels, and its advances
 * and offsets are divided by the scale factor to get back to canvas units.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/LineBreaks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine::ui {
namespace {

// A cluster: the characters that shaping turned into one or more glyphs that belong together.
struct Unit {
    // Byte range [begin, end) in the plain text; the end comes from the next cluster, or from the
    // end of the run for its last unit.
    size_t begin = 0;
    size_t end = 0;
    // Range [glyphBegin, glyphEnd) in Shaped::glyphs.
    size_t glyphBegin = 0;
    size_t glyphEnd = 0;
    // Index into RichText::runs, through which later passes find the size, indent and colour.
    size_t run = 0;
    char32_t first = 0;
    char32_t last = 0;
    float width = 0.0f; // canvas units
    bool space = false;
    bool newline = false;
    bool cjk = false;
    bool breakAfter = false; // a line may end after this unit
};

// Working data of one layout call. `runPixelSize` runs parallel to the text's runs, and `units`
// keeps text order across all of them.
struct Shaped {
    std::vector<FontLibrary::ShapedGlyph> glyphs;
    std::vector<size_t> glyphRun;
    std::vector<int> runPixelSize;
    std::vector<Unit> units;
};

// Units that start with one of these may hang past the right edge, are trimmed from a line's
// measured end and place no glyph. A carriage return is included, so it stays invisible.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == U'\r';
}

// Break opportunities are found over the whole text, while shaping goes run by run. A style change
// in the middle of a word therefore adds no place to break, and no unit spans two runs.
void Shape(const RichText& text, float scale, FontLibrary& fonts, Shaped& out) {
    std::vector<LineBreak> breaks;
    FindLineBreaks(text.plain, breaks);
    for (size_t r = 0; r < text.runs.size(); ++r) {
        const StyledRun& run = text.runs[r];
        // Rounded to whole pixels and kept at 1 or more: size 20 at scale 1.25 gives 25, and a
        // size that rounds to 0 gives 1.
        int pixelSize = std::max(1, static_cast<int>(std::lround(run.style.size * scale)));
        out.runPixelSize.push_back(pixelSize);
        size_t before = out.glyphs.size();
        fonts.Shape(text.plain, run.begin, run.end, pixelSize, run.style.bold, out.glyphs);
        out.glyphRun.resize(out.glyphs.size(), r);
        // Group the run's glyphs by cluster; left to right, clusters only grow.
        for (size_t g = before; g < out.glyphs.size();) {
            Unit unit;
            unit.run = r;
            unit.begin = out.glyphs[g].cluster;
            unit.glyphBegin = g;
            float advance = 0.0f;
            while (g < out.glyphs.size() && out.glyphs[g].cluster == unit.begin) {
                advance += out.glyphs[g].advance;
                ++g;
            }
            unit.glyphEnd = g;
            unit.end = g < out.glyphs.size() ? out.glyphs[g].cluster : run.end;
            // Decoding moves `offset` past each character, so the loop below ends on the last
            // character of the cluster.
            size_t offset = unit.begin;
            unit.first = DecodeUtf8(text.plain, offset);
            unit.last = unit.first;
            while (offset < unit.end) {
                unit.last = DecodeUtf8(text.plain, offset);
            }
            unit.newline = unit.first == U'\n';
            unit.space = IsSpace(unit.first);
            unit.cjk = IsCjk(unit.first);
            // A newline takes no room whatever advance the font gives it. Otherwise 27 pixels at
            // scale 1.5 become 18 canvas units.
            unit.width = unit.newline ? 0.0f : advance / scale;
            // `breaks` is indexed by byte, and the entry of a unit's last byte tells whether a
            // line may end there. The first test keeps an empty unit from indexing before its own
            // start.
            unit.breakAfter = unit.end > unit.begin && breaks[unit.end - 1] == LineBreak::Allowed;
            out.units.push_back(unit);
        }
    }
}

// A line as units [first, last). The newline that ends it is left out of the range and kept in
// `breakUnit`; SIZE_MAX there means the line was wrapped or the text ran out.
struct LineSpan {
    size_t first = 0;            // units
    size_t last = 0;             // one past
    size_t breakUnit = SIZE_MAX; // the newline that ended it, if any
};

// Greedy filling: each line takes units until the next one would pass `maxWidth`, then goes back to the
// last break opportunity (else the last space, else right there when the line has neither).
void BreakLines(const RichText& text, const std::vector<Unit>& units, float maxWidth, bool wrap,
                float rectWidth, std::vector<LineSpan>& lines) {
    size_t i = 0;
    bool continuation = false;
    while (i < units.size()) {
        // Spaces at a wrap point are swallowed so the next line starts flush. After an explicit
        // newline they are kept, as leading spaces the text asked for.
        if (continuation) {
            while (i < units.size() && units[i].space) {
                ++i;
            }
            if (i >= units.size()) {
                break;
            }
        }
        LineSpan line{i, i};
        const TextStyle& style = text.runs[units[i].run].style;
        // The first unit's style sets the indent of the whole line, and the indent uses up part of
        // the available width.
        float x = style.indent.Resolve(style.size, rectWidth);
        size_t lastBreak = SIZE_MAX;
        // When no allowed break fits, any space is still better than cutting a word.
        size_t lastSpace = SIZE_MAX;
        continuation = true;
        for (; i < units.size(); ++i) {
            const Unit& unit = units[i];
            if (unit.newline) {
                line.breakUnit = i;
                ++i;
                continuation = false;
                break;
            }
            // Spaces never trigger a wrap, and `i > line.first` gives every wrapped line at least
            // one unit, so the loop advances even when one unit is wider than the rectangle. The
            // 0.01 absorbs rounding in the summed widths.
            if (wrap && !unit.space && i > line.first && x + unit.width > maxWidth + 0.01f) {
                size_t at = lastBreak != SIZE_MAX ? lastBreak : lastSpace;
                if (at != SIZE_MAX) {
                    // Units after the break go to the next line. With five units of width 30, a
                    // limit of 100 and a break allowed after the second, the fourth would reach
                    // 120, so filling restarts at the third.
                    i = at + 1;
                }
                break;
            }
            x += unit.width;
            if (unit.breakAfter && i + 1 < units.size()) {
                lastBreak = i;
            }
            // In a row of spaces only the last one counts, so the whole row stays on the line
            // being ended.
            if (unit.space && i + 1 < units.size() && !units[i + 1].space) {
                lastSpace = i;
            }
        }
        line.last = line.breakUnit != SIZE_MAX ? line.breakUnit : i;
        lines.push_back(line);
        // A text that ends in a line break has one more, empty, line.
        if (line.breakUnit != SIZE_MAX && i >= units.size()) {
            // This span starts at units.size(), so code that reads the unit at `first` must check
            // the bound.
            lines.push_back({i, i, SIZE_MAX});
        }
    }
}

// The width of units [first, last) set on a line of their own, without trailing spaces.
float SpanWidth(const RichText& text, const std::vector<Unit>& units, size_t first, size_t last,
                float rectWidth) {
    // Trailing spaces are dropped before measuring, so they affect neither alignment nor the fit
    // test.
    while (last > first && units[last - 1].space) {
        --last;
    }
    if (first >= last) {
        return 0.0f;
    }
    const TextStyle& style = text.runs[units[first].run].style;
    float width = style.indent.Resolve(style.size, rectWidth);
    for (size_t i = first; i < last; ++i) {
        width += units[i].width;
    }
    return width;
}

// A paragraph of Chinese or Japanese whose last line is a single piece (one character with the
// punctuation that clings to it, as "す。") or fewer than three characters (the end of a word, "タを") reads
// as a stray: its line takes pieces of the previous line until it is neither, when they fit the width.
bool IsShortLastLine(const std::vector<Unit>& units, size_t first, size_t last) {
    // Counted in units, so a base character and its combining mark in one cluster count once.
    constexpr size_t SHORTEST = 3;
    if (last - first < SHORTEST) {
        return true;
    }
    // The last unit is left out: a break after it does not split the line into pieces.
    for (size_t i = first; i + 1 < last; ++i) {
        if (units[i].breakAfter) {
            return false;
        }
    }
    return true;
}

// Changes only spans joined by a wrap, and only when the second one ends its paragraph and starts
// with a CJK unit. If no suitable split is found, both lines stay as they were.
void AvoidShortLastLine(const RichText& text, const std::vector<Unit>& units, float maxWidth, float rectWidth,
                        std::vector<LineSpan>& lines) {
    for (size_t k = 1; k < lines.size(); ++k) {
        LineSpan& previous = lines[k - 1];
        LineSpan& line = lines[k];
        const bool endsParagraph = line.breakUnit != SIZE_MAX || k + 1 == lines.size();
        if (previous.breakUnit != SIZE_MAX || !endsParagraph || line.first >= line.last ||
            !units[line.first].cjk) {
            continue;
        }
        size_t last = line.last;
        while (last > line.first && units[last - 1].space) {
            --last;
        }
        if (!IsShortLastLine(units, line.first, last)) {
            continue;
        }
        // Walks back from the end of the previous line, always leaving it at least one unit. If it
        // holds units 0 to 9, the last line holds only unit 10 and breaks are allowed everywhere,
        // j = 9 gives two units, still short; j = 8 gives three and is taken.
        for (size_t j = previous.last - 1; j > previous.first; --j) {
            if (!units[j - 1].breakAfter || units[j].space) {
                continue;
            }
            // Going further back only adds more units, so the search stops at the first split that
            // is too wide.
            if (SpanWidth(text, units, j, line.last, rectWidth) > maxWidth + 0.01f) {
                break;
            }
            if (!IsShortLastLine(units, j, last)) {
                previous.last = j;
                line.first = j;
                break;
            }
        }
    }
}

float LineWidth(const RichText& text, const std::vector<Unit>& units, const LineSpan& line, float rectWidth) {
    return line.first >= units.size() ? 0.0f : SpanWidth(text, units, line.first, line.last, rectWidth);
}

} // namespace

// Bounds are inclusive. Punctuation inside these ranges counts too, as does the wide space 0x3000,
// so a unit can be both `cjk` and `space`.
bool IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

void LayoutText(const RichText& text, const Rect& rect, const TextLayoutSettings& settings,
                FontLibrary& fonts, TextLayoutResult& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.height = 0.0f;
    out.widestLine = 0.0f;
    if (text.runs.empty()) {
        return;
    }
    // The scale is a divisor throughout, so zero or a negative value falls back to 1.
    float scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    Shaped shaped;
    Shape(text, scale, fonts, shaped);
    std::vector<LineSpan> spans;
    BreakLines(text, shaped.units, rect.width(), settings.wrap, rect.width(), spans);
    if (settings.wrap) {
        AvoidShortLastLine(text, shaped.units, rect.width(), rect.width(), spans);
    }
    if (spans.empty()) {
        return;
    }
    const FontLibrary::Metrics& metrics = fonts.metrics();
    float baseSize = text.runs.back().style.size;

    // Baselines from the top of the block down.
    std::vector<float> baselines(spans.size());
    std::vector<float> sizes(spans.size());
    for (size_t k = 0; k < spans.size(); ++k) {
        const LineSpan& line = spans[k];
        float size = 0.0f;
        for (size_t i = line.first; i < line.last; ++i) {
            size = std::max(size, text.runs[shaped.units[i].run].style.size);
        }
        // An empty line takes its height from the newline that ends it; the one after a final
        // newline has SIZE_MAX there, which the clamp turns into the last unit.
        if (size == 0.0f) {
            size_t at = std::min(line.breakUnit, shaped.units.size() - 1);
            size = shaped.units.empty() ? baseSize : text.runs[shaped.units[at].run].style.size;
        }
        sizes[k] = size;
        if (k == 0) {
            baselines[k] = -size * metrics.ascent;
            continue;
        }
        // The line break before this line decides the spacing when a line-height tag is in force there.
        const LineSpan& previous = spans[k - 1];
        size_t breakAt = previous.breakUnit != SIZE_MAX ? previous.breakUnit : previous.last - 1;
        const TextStyle& breakStyle =
            text.runs[shaped.units[std::min(breakAt, shaped.units.size() - 1)].run].style;
        // With a line-height tag the step uses the font size at the break, not the largest size on
        // the new line. At 50 percent, size 36 and a metric of 1.2, the step is 0.5 * 36 * 1.2 =
        // 21.6, before `lineSpacing`.
        float advance = breakStyle.lineHeightPercent
                            ? *breakStyle.lineHeightPercent / 100.0f * breakStyle.size * metrics.lineHeight
                            : size * metrics.lineHeight;
        baselines[k] = baselines[k - 1] - advance * settings.lineSpacing;
    }
    // Baselines are negative offsets from the block's top. One line of size 36 with ascent 0.9 and
    // descent 0.3 has its baseline at -32.4 and a height of 43.2.
    out.height = -baselines.back() + sizes.back() * metrics.descent;

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, giving column 2
    // and row 1.
    int column = static_cast<int>(settings.alignment) % 3;
    int row = static_cast<int>(settings.alignment) / 3;
    float top = row == 0   ? rect.max.y
                : row == 1 ? rect.center().y + out.height * 0.5f
                           : rect.min.y + out.height;

    for (size_t k = 0; k < spans.size(); ++k) {
        const LineSpan& line = spans[k];
        float width = LineWidth(text, shaped.units, line, rect.width());
        out.widestLine = std::max(out.widestLine, width);
        // The column scales the free space by 0, one half or 1. `width` already includes the
        // indent, which is added to `left` only afterwards: a centred line of 120 with an indent
        // of 20 in a width of 200 starts at 40, and its glyphs at 60.
        float left = rect.min.x + (rect.width() - width) * 0.5f * static_cast<float>(column);
        float baseline = top + baselines[k];
        TextLine laid{0, 0, width, baseline};
        if (line.first < shaped.units.size()) {
            laid.begin = shaped.units[line.first].begin;
            laid.end = line.last > line.first ? shaped.units[line.last - 1].end : laid.begin;
            const TextStyle& first = text.runs[shaped.units[line.first].run].style;
            left += first.indent.Resolve(first.size, rect.width());
        }
        out.lines.push_back(laid);
        float x = left;
        for (size_t i = line.first; i < line.last; ++i) {
            const Unit& unit = shaped.units[i];
            const StyledRun& run = text.runs[unit.run];
            float penX = x;
            // Spaces and newlines emit no glyph, but `x` still moves on by their width below.
            for (size_t g = unit.glyphBegin; g < unit.glyphEnd && !unit.space && !unit.newline; ++g) {
                const FontLibrary::ShapedGlyph& glyph = shaped.glyphs[g];
                out.glyphs.push_back({glyph.face,
                                      glyph.glyph,
                                      shaped.runPixelSize[unit.run],
                                      run.style.bold,
                                      {penX + glyph.offset.x / scale, baseline + glyph.offset.y / scale},
                                      run.style.color});
                penX += glyph.advance / scale;
            }
            x += unit.width;
        }
    }
}

// Lays the text out in an empty rectangle with wrapping off, so only explicit newlines split
// lines. Percentage indents are resolved against a width of zero here.
float PreferredWidth(const RichText& text, const TextLayoutSettings& settings, FontLibrary& fonts) {
    TextLayoutSettings unwrapped = settings;
    unwrapped.wrap = false;
    TextLayoutResult result;
    LayoutText(text, Rect{}, unwrapped, fonts, result);
    return result.widestLine;
}

} // namespace engine::ui
