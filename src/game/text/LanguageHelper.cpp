/*
 * Finds texts and fish names by row and language, and maps device language names to codes. Lookups
 * without a code ask the source held by CurrentSource() and go on to the forms with a code, which
 * end in Lookup. Until SetLanguageSource installs another source, the answer is "en". The source
 * is shared by the whole program and has no lock. The options-screen functions use the order of
 * LANGUAGE_NAMES, which differs from the column order.
 */
#include "game/text/LanguageHelper.h"

#include "engine/core/Assert.h"
#include "engine/core/Device.h"

#include <iterator>
#include <optional>
#include <utility>

namespace game {
namespace {

// Device language names are written as engine::Device::systemLanguage() reports them: English names with
// the words run together ("ChineseTraditional", "SerboCroatian"); "Chinese" is Chinese of no stated script.
struct DeviceLanguage {
    std::string_view name;
    std::string_view code;
};

// Names must match exactly, including case. A code here need not have a text column: "Chinese"
// gives "zh-Hans", which GetColumn reads as English.
constexpr DeviceLanguage DEVICE_LANGUAGES[] = {
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "zh-Hans"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "nb"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "sr-Latn"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh-Hans"},
    {"ChineseTraditional", "zh-Hant"},
};

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// In the order the options screen's language button steps through them. English comes first: it is also
// what an unsupported code reads as.
constexpr LanguageName LANGUAGE_NAMES[] = {
    {"en", "English"}, {"ko", "한국어"}, {"ja", "日本語"}, {"fr", "français"}, {"zh-Hant", "繁體中文"},
};

std::string DefaultLanguage() {
    return "en";
}

// A static inside the function exists from the first call on, even if that call comes during
// another file's static initialization.
LanguageHelper::LanguageSource& CurrentSource() {
    static LanguageHelper::LanguageSource source = DefaultLanguage;
    return source;
}

const std::string& Lookup(const std::vector<TextRow>& table, int row, std::string_view languageCode) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    if (!NERILO_VERIFY(row >= 0 && row < static_cast<int>(table.size()))) {
        return empty;
    }
    return table[row][LanguageHelper::GetColumn(languageCode)];
}

// Gives a position in LANGUAGE_NAMES, not a table column: "ja" is 2 here but 0 in GetColumn.
std::optional<int> LanguageIndex(std::string_view languageCode) {
    for (int i = 0; i < static_cast<int>(std::size(LANGUAGE_NAMES)); ++i) {
        if (LANGUAGE_NAMES[i].code == languageCode) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

// These numbers must follow the column order of both text tables; changing one without the other
// shows the wrong language.
int LanguageHelper::GetColumn(std::string_view languageCode) {
    if (languageCode == "ja") {
        return 0;
    }
    if (languageCode == "ko") {
        return 2;
    }
    if (languageCode == "fr") {
        return 3;
    }
    if (languageCode == "zh-Hant") {
        return 4;
    }
    return ENGLISH_COLUMN;
}

const std::string& LanguageHelper::GetText(TextType textType, std::string_view languageCode) {
    return Lookup(Texts(), static_cast<int>(textType), languageCode);
}

const std::string& LanguageHelper::GetFishName(int fish_id, std::string_view languageCode) {
    return Lookup(fishNames(), fish_id, languageCode);
}

const std::string& LanguageHelper::GetText(TextType textType) {
    // The source's string is a temporary that lives until the lookup ends. The result refers to
    // the table, so it stays valid afterwards.
    return GetText(textType, CurrentSource()());
}

const std::string& LanguageHelper::GetFishName(int fish_id) {
    return GetFishName(fish_id, CurrentSource()());
}

std::string LanguageHelper::GetLanguageCode() {
    return std::string(LanguageCodeFor(engine::Device::systemLanguage()));
}

std::string_view LanguageHelper::LanguageCodeFor(std::string_view systemLanguage) {
    for (const DeviceLanguage& language : DEVICE_LANGUAGES) {
        if (language.name == systemLanguage) {
            return language.code;
        }
    }
    return "en";
}

std::string_view LanguageHelper::SupportedLanguage(std::string_view languageCode) {
    const std::optional<int> index = LanguageIndex(languageCode);
    // Returns the table's own code rather than the argument, so the view does not depend on the
    // caller's string.
    return LANGUAGE_NAMES[index.value_or(0)].code;
}

std::string_view LanguageHelper::GetLanguageName(std::string_view languageCode) {
    return LANGUAGE_NAMES[LanguageIndex(languageCode).value_or(0)].name;
}

std::string_view LanguageHelper::GetNextLanguage(std::string_view languageCode) {
    const std::optional<int> index = LanguageIndex(languageCode);
    // Falling back to index 0 before the step would take an unsupported code to "ko" instead of
    // "en".
    if (!index) {
        return LANGUAGE_NAMES[0].code;
    }
    // The remainder closes the circle: "zh-Hant" is at 4, and (4 + 1) % 5 is 0, "en".
    return LANGUAGE_NAMES[(*index + 1) % static_cast<int>(std::size(LANGUAGE_NAMES))].code;
}

void LanguageHelper::SetLanguageSource(LanguageSource source) {
    // Calling an empty std::function throws, so an empty source is replaced here and lookups can
    // call the source without a check.
    CurrentSource() = source ? std::move(source) : LanguageSource(DefaultLanguage);
}

} // namespace game
