#pragma once

#include "game/text/TextType.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Language columns of both tables: 0 "ja", 1 "en", 2 "ko", 3 "fr", 4 "zh-Hant".
inline constexpr int LANGUAGE_COUNT = 5;
inline constexpr int ENGLISH_COLUMN = 1;

using TextRow = std::array<std::string, LANGUAGE_COUNT>;

// Every text the app shows, in five languages. The tables are built on first use, never change and are
// shared: callers get references to the stored strings.
class LanguageHelper {
public:
    // Returns the code of the language in use ("ja", "en", ...); read on every lookup.
    using LanguageSource = std::function<std::string()>;

    static const std::vector<TextRow>& Texts();
    static const std::vector<TextRow>& fishNames();

    // Lookups in the language in use.
    static const std::string& GetText(TextType textType);
    static const std::string& GetFishName(int fish_id);

    // Lookups in the column of `languageCode`; an unsupported code gives English.
    static const std::string& GetText(TextType textType, std::string_view languageCode);
    static const std::string& GetFishName(int fish_id, std::string_view languageCode);
    static int GetColumn(std::string_view languageCode);

    // The code of the device's system language (engine::Device::systemLanguage); "en" for a language the
    // app does not know. It may name a language without a column of its own, such as "de".
    static std::string GetLanguageCode();
    // The code of a system language name as the device reports it ("Japanese" -> "ja",
    // "ChineseTraditional" -> "zh-Hant"); "en" for a name not in the table.
    static std::string_view LanguageCodeFor(std::string_view systemLanguage);
    // `languageCode` when it is one of "en", "ja", "ko", "fr", "zh-Hant", else "en": how the game state
    // reads a stored or device language.
    static std::string_view SupportedLanguage(std::string_view languageCode);

    // The name the options screen shows for a language ("English" for an unsupported code), and the
    // language its button steps to: English, Korean, Japanese, French, Traditional Chinese, English again;
    // an unsupported code steps to English.
    static std::string_view GetLanguageName(std::string_view languageCode);
    static std::string_view GetNextLanguage(std::string_view languageCode);

    // Sets where the language in use comes from: the game state's `language`, installed at start-up
    // (the game state itself needs GetLanguageCode, so this layer cannot call it directly). An empty
    // source restores the default, "en".
    static void SetLanguageSource(LanguageSource source);
};

} // namespace game
