#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace game {

// One argument of a composite format: a text or a number. It refers to the caller's text, so it lives
// only as long as the Format call.
class FormatArg {
public:
    FormatArg(std::string_view text) : _value(text) {}
    FormatArg(const char* text) : _value(std::string_view(text)) {}
    FormatArg(const std::string& text) : _value(std::string_view(text)) {}

    template <std::signed_integral T>
    FormatArg(T number) : _value(static_cast<long long>(number)) {}
    template <std::unsigned_integral T>
    FormatArg(T number) : _value(static_cast<unsigned long long>(number)) {}
    // A flag or a character is neither a text nor a number here: say which one is meant.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;

    FormatArg(double number) : _value(number) {}
    FormatArg(float number) : _value(static_cast<double>(number)) {}

    // Appends the argument; `grouped` writes a number rounded to an integer with "," between thousands.
    void AppendTo(std::string& out, bool grouped) const;

private:
    std::variant<std::string_view, long long, unsigned long long, double> _value;
};

// Fills "{0}", "{1}", ... with the arguments and "{0:#,0}" with the number grouped by thousands
// ("1,234,567"); "{{" and "}}" stand for single braces. A placeholder with an index past the arguments, an
// unknown format or no closing brace stays in the result as written.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(pattern, list);
}

} // namespace game
