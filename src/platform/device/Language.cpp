/*
 * Turns a language code and country into the English language name that the text tables use.
 * LanguageName lowers the code, sends Chinese to a separate choice by region, and looks up the
 * rest in a fixed table. Anything not found is "Unknown", so callers always get a non-empty name.
 */
#include "platform/device/Language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {
namespace {

// ISO 639-1 codes of the languages the text tables know by name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 46> NAMES{{
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
    {"no", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
    {"ro", "Romanian"},      {"ru", "Russian"},       {"sk", "Slovak"},        {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"sh", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"bs", "SerboCroatian"},
}};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Accepts a country or a script code in any case: "TW" and "Hant" both give ChineseTraditional. An
// empty or other region gives plain "Chinese".
std::string ChineseName(std::string_view region) {
    std::string lower = Lower(region);
    if (lower == "tw" || lower == "hk" || lower == "mo" || lower == "hant") {
        return "ChineseTraditional";
    }
    if (lower == "cn" || lower == "sg" || lower == "hans") {
        return "ChineseSimplified";
    }
    return "Chinese";
}

} // namespace

std::string LanguageName(std::string_view language, std::string_view country) {
    std::string code = Lower(language);
    // Handled before the table, which has no "zh" entry; only here does the country matter.
    if (code == "zh") {
        return ChineseName(country);
    }
    // The whole code must match: "PT" with "BR" gives Portuguese, but "pt-BR" passed as the
    // language finds nothing. Old and new codes such as "iw" and "he" share a name.
    for (const auto& [iso, name] : NAMES) {
        if (iso == code) {
            return std::string(name);
        }
    }
    return "Unknown";
}

} // namespace platform
