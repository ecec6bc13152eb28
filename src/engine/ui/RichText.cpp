/*
 * Turns markup into plain text and style runs in one pass from left to right. ParseRichText cuts
 * the input at angle brackets and appends the text before a tag with the style the stacks give at
 * that moment, then hands the tag to Stacks::Apply, which either changes the stacks or refuses it,
 * so that it is appended as text. A run fixes its style when it is appended, so the text before a
 * tag has to go out before the tag is applied. TextLength::Resolve works later, once a font size
 * and a width are known.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine::ui {
namespace {

// Succeeds only when the number uses up the whole text: "12x", an empty text, or one with a
// leading space or plus sign gives nothing.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Reads two hex digits per channel, so "#ff800040" gives 255, 128, 0, 64. With six digits the loop
// ends after blue and alpha keeps its 255.
std::optional<Color32> ParseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) {
        return std::nullopt;
    }
    if (text[0] != '#') {
        return std::nullopt;
    }
    Color32 color{0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data() + 1 + i * 2, text.data() + 3 + i * 2, value, 16);
        // The end check catches pairs such as "1g", where from_chars stops after one digit without
        // reporting an error.
        if (error != std::errc() || end != text.data() + 3 + i * 2) {
            return std::nullopt;
        }
        color[static_cast<int>(i)] = static_cast<std::uint8_t>(value);
    }
    return color;
}

// The suffix picks the unit and is cut off before the number is read: "1.5em" gives 1.5 Em. A bare
// number and "px" both keep the default Units, and a suffix with no number before it fails in
// ParseNumber.
std::optional<TextLength> ParseLength(std::string_view text) {
    TextLength length;
    if (text.ends_with("em")) {
        length.unit = TextLength::Unit::Em;
        text.remove_suffix(2);
    } else if (text.ends_with('%')) {
        length.unit = TextLength::Unit::Percent;
        text.remove_suffix(1);
    } else if (text.ends_with("px")) {
        text.remove_suffix(2);
    }
    auto value = ParseNumber(text);
    if (!value) {
        return std::nullopt;
    }
    length.value = *value;
    return length;
}

// The style stacks while the markup is read: each open tag pushes, its closing tag pops.
struct Stacks {
    TextStyle base;
    std::vector<float> sizes;
    // A depth rather than a stack, since bold carries no value: in "<b><b>x</b>y</b>" the y is
    // still bold.
    int bold = 0;
    std::vector<Color32> colors;
    std::vector<TextLength> indents;
    std::vector<float> lineHeights;

    [[nodiscard]] TextStyle Current() const {
        TextStyle style = base;
        if (!sizes.empty()) {
            style.size = sizes.back();
        }
        // Markup can add bold but cannot remove it from a bold base.
        style.bold = base.bold || bold > 0;
        if (!colors.empty()) {
            style.color = colors.back();
        }
        if (!indents.empty()) {
            style.indent = indents.back();
        }
        if (!lineHeights.empty()) {
            style.lineHeightPercent = lineHeights.back();
        }
        return style;
    }

    // Reports success even on an empty stack, so a stray closing tag is consumed instead of being
    // shown.
    template <typename T>
    static bool Pop(std::vector<T>& stack) {
        if (!stack.empty()) {
            stack.pop_back();
        }
        return true;
    }

    // Applies a tag; false when it is not one of ours (then it is shown as text).
    bool Apply(std::string_view name, std::optional<std::string_view> value, bool closing) {
        if (closing) {
            if (value) {
                return false;
            }
            if (name == "size") {
                return Pop(sizes);
            }
            if (name == "b") {
                // Held at zero, or a stray closing tag would cancel the next opening one.
                bold = std::max(bold - 1, 0);
                return true;
            }
            if (name == "color") {
                return Pop(colors);
            }
            if (name == "indent") {
                return Pop(indents);
            }
            if (name == "line-height") {
                return Pop(lineHeights);
            }
            return false;
        }
        if (name == "b" && !value) {
            ++bold;
            return true;
        }
        if (!value) {
            return false;
        }
        if (name == "size") {
            auto length = ParseLength(*value);
            // Sizes are stored as plain canvas units, so em is refused here, while a size of zero
            // passes.
            if (!length || length->unit == TextLength::Unit::Em || length->value < 0.0f) {
                return false;
            }
            // Percentages refer to the base size, not the enclosing tag, so nesting does not
            // compound: with a base of 36, 50% is 18 at any depth.
            sizes.push_back(length->unit == TextLength::Unit::Percent ? base.size * length->value / 100.0f
                                                                      : length->value);
            return true;
        }
        if (name == "color") {
            auto color = ParseColor(*value);
            if (color) {
                colors.push_back(*color);
            }
            return color.has_value();
        }
        if (name == "indent") {
            auto length = ParseLength(*value);
            if (length) {
                indents.push_back(*length);
            }
            return length.has_value();
        }
        if (name == "line-height") {
            auto length = ParseLength(*value);
            if (!length || length->unit != TextLength::Unit::Percent) {
                return false;
            }
            lineHeights.push_back(length->value);
            return true;
        }
        return false;
    }
};

// Keeps the runs contiguous and never empty. Neighbours of equal style merge, so "a<i>b", whose
// tag is refused and appended as text, ends as a single run over bytes 0 to 5.
void Append(RichText& out, std::string_view text, const TextStyle& style) {
    if (text.empty()) {
        return;
    }
    size_t begin = out.plain.size();
    out.plain.append(text);
    if (!out.runs.empty() && out.runs.back().style == style) {
        out.runs.back().end = out.plain.size();
    } else {
        out.runs.push_back({begin, out.plain.size(), style});
    }
}

// Used for values as well as names, so "2EM" reaches ParseLength as "2em". The cast to unsigned
// char is needed because tolower is undefined for negative values other than EOF.
std::string Normalise(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c != '\\') {
            result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return result;
}

// Strips one pair of matching quotes. The size check keeps a lone quote from counting as both the
// opening and the closing one.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

// For example, 1.5 em at font size 36 is 54, and 50 percent of a width of 400 is 200.
float TextLength::Resolve(float fontSize, float width) const {
    switch (unit) {
    case Unit::Em:
        return value * fontSize;
    case Unit::Percent:
        return value * width / 100.0f;
    case Unit::Units:
        break;
    }
    return value;
}

RichText ParseRichText(std::string_view markup, const TextStyle& base, bool richText) {
    RichText out;
    Stacks stacks;
    stacks.base = base;
    if (!richText) {
        Append(out, markup, base);
        return out;
    }
    size_t pos = 0;
    while (pos < markup.size()) {
        size_t open = markup.find('<', pos);
        if (open == std::string_view::npos) {
            Append(out, markup.substr(pos), stacks.Current());
            break;
        }
        size_t close = markup.find('>', open + 1);
        size_t nextOpen = markup.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            // A lone '<' is an ordinary character.
            Append(out, markup.substr(pos, open + 1 - pos), stacks.Current());
            // Resumes right after the bracket, so a real tag further on is still found: "1 < 2
            // <b>x" first yields "1 <", then " 2 ", then the bold x.
            pos = open + 1;
            continue;
        }
        Append(out, markup.substr(pos, open - pos), stacks.Current());
        std::string_view inside = markup.substr(open + 1, close - open - 1);
        bool closing = inside.starts_with('/');
        if (closing) {
            inside.remove_prefix(1);
        }
        size_t equals = inside.find('=');
        // Without an equals sign the position is npos, and substr then takes the whole inside as
        // the name.
        std::string name = Normalise(inside.substr(0, equals));
        std::optional<std::string_view> value;
        std::string valueText;
        if (equals != std::string_view::npos) {
            valueText = Normalise(Unquote(inside.substr(equals + 1)));
            // The view points into valueText, which is therefore declared outside this block and
            // must stay unchanged until Apply returns.
            value = valueText;
        }
        if (!stacks.Apply(name, value, closing)) {
            // Copied from the markup, not from the normalised name, so a refused tag keeps its
            // brackets, letter case and backslashes.
            Append(out, markup.substr(open, close + 1 - open), stacks.Current());
        }
        pos = close + 1;
    }
    return out;
}

} // namespace engine::ui
