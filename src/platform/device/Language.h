#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The English name of a language from a locale's ISO 639 language code and optional ISO 3166 country
/// (or ISO 15924 script) code, as SDL_GetPreferredLocales gives them: ("ja", "") is "Japanese",
/// ("zh", "TW") and ("zh", "Hant") "ChineseTraditional", ("zh", "CN") "ChineseSimplified", a bare "zh"
/// "Chinese". Codes it does not know give "Unknown".
std::string LanguageName(std::string_view language, std::string_view country);

} // namespace platform
