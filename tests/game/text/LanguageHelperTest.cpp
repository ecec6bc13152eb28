/*
 * Guards the text and fish name tables behind LanguageHelper and the rules that pick a column in
 * them. Some tests walk the whole tables and compare the structure of every translation with
 * English, while others pin exact strings, so an edit of a text may need the same edit here. The
 * rest follow a language from the device name to a code, from the code to a column, and from there
 * to the stored string. The language source and the device language are shared static state, which
 * the fixture resets around each test.
 */
#include "game/text/LanguageHelper.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/text/Format.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace game {
namespace {

// The order is that of the columns in both tables: "ja" is column 0 and "zh-Hant" is column 4. The
// exact-text tests index CODES and their expected columns with the same number, so a reordering
// here has to match the tables.
constexpr std::string_view CODES[LANGUAGE_COUNT] = {"ja", "en", "ko", "fr", "zh-Hant"};
// Valid fish ids run from 0 to 34; the count itself serves below as the first id past the end.
constexpr int FISH_COUNT = 35;

// Relies on the enumerators being numbered from 0 without gaps, because the keys come from casting
// a running index and not from a list of names.
std::vector<TextType> AllTextTypes() {
    std::vector<TextType> keys;
    for (int i = 0; i < TEXT_TYPE_COUNT; ++i) {
        keys.push_back(static_cast<TextType>(i));
    }
    return keys;
}

// Placeholders ("{0}", "{1:#,0}") and rich-text tags ("<size=120>", "</b>") of a text, sorted.
std::vector<std::string> Markup(const std::string& text) {
    // The first alternative runs from an opening brace to the next closing one, so a spec such as
    // ":#,0" is part of the match. The second takes opening and closing tags with lowercase names
    // and an optional value after "=". Changing a number format or a font size in one language
    // therefore counts as a difference.
    static const std::regex markup(R"(\{[^}]*\}|</?[a-z]+(=[^>]*)?>)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), markup); it != std::sregex_iterator();
         ++it) {
        found.push_back(it->str());
    }
    // Word order differs between languages, so {1} may come before {0} in a translation. Sorting
    // makes the comparison ignore position while still counting repeats: a placeholder used twice
    // in English has to occur twice everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

// Each test starts and ends with English in use and an unknown device language.
class LanguageHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // Resetting afterwards as well keeps a language set here from reaching tests outside this
    // fixture that run in the same process.
    void TearDown() override { Reset(); }

    static void Reset() {
        LanguageHelper::SetLanguageSource({});
        engine::Device::set_systemLanguage("Unknown");
    }

    static void UseLanguage(std::string code) {
        // The code is captured by value because the source is called long after this function has
        // returned.
        LanguageHelper::SetLanguageSource([code] { return code; });
    }
};

TEST_F(LanguageHelperTest, EveryTextAndFishNameHasFiveNonEmptyColumns) {
    // The sizes are asserted, not merely expected, because the loops below index the tables up to
    // these counts and would otherwise run into missing rows.
    ASSERT_EQ(LanguageHelper::Texts().size(), static_cast<std::size_t>(TEXT_TYPE_COUNT));
    ASSERT_EQ(LanguageHelper::fishNames().size(), static_cast<std::size_t>(FISH_COUNT));
    for (std::string_view code : CODES) {
        for (TextType key : AllTextTypes()) {
            EXPECT_FALSE(LanguageHelper::GetText(key, code).empty())
                << "row " << static_cast<int>(key) << " in " << code;
        }
        for (int id = 0; id < FISH_COUNT; ++id) {
            EXPECT_FALSE(LanguageHelper::GetFishName(id, code).empty()) << "fish " << id << " in " << code;
        }
    }
}

// Only markup is compared, so the words and units around it may differ: French writes "{0}P" where
// English has "{0}G". A lost placeholder would drop the amount from the filled text, and a lost
// closing tag would upset the rich text.
TEST_F(LanguageHelperTest, TranslationsKeepThePlaceholdersAndTagsOfEnglish) {
    for (TextType key : AllTextTypes()) {
        const std::vector<std::string> english = Markup(LanguageHelper::GetText(key, "en"));
        for (std::string_view code : CODES) {
            EXPECT_EQ(Markup(LanguageHelper::GetText(key, code)), english)
                << "row " << static_cast<int>(key) << " in " << code;
        }
    }
}

TEST_F(LanguageHelperTest, TranslationsKeepTheLeadingLineBreaksOfEnglish) {
    // The index of the first character that is not a line break equals the number of breaks before
    // it: "\n\n\nDo" gives 3. A text without leading breaks gives 0.
    const auto leadingBreaks = [](const std::string& text) { return text.find_first_not_of('\n'); };
    for (TextType key : AllTextTypes()) {
        const std::size_t english = leadingBreaks(LanguageHelper::GetText(key, "en"));
        for (std::string_view code : CODES) {
            EXPECT_EQ(leadingBreaks(LanguageHelper::GetText(key, code)), english)
                << "row " << static_cast<int>(key) << " in " << code;
        }
    }
}

struct QuotedRow {
    TextType key;
    // One expected text per language, in the order of CODES.
    std::array<std::string_view, LANGUAGE_COUNT> columns;
};

TEST_F(LanguageHelperTest, RowsGivenInFiveLanguagesAreExact) {
    const QuotedRow rows[] = {
        {TextType::StatusUserGold,
         {"所持金 {0:#,0}G", "You have {0:#,0}G", "금화가 {0:#,0} 개 있습니다.", "Vous avez {0:#,0} Pièces",
          "持有 {0:#,0}G"}},
        {TextType::SpecialBonus,
         {"特別ボーナス\n<size=120><b>{0}G</b></size>\n\nショップで好きな魚を買ってみましょう！\n",
          "Special Bonus\n<size=120><b>{0}G</b></size>\n\nLet's buy your favorite fish at the shop.\n",
          "특별 보상\n<size=120><b>{0}G</b></size>\n\n상점에서 좋아하는 생선을 구입합시다.\n",
          "Récompense spéciale\n<size=120><b>{0}P</b></size>\n\nAchetons votre poisson préféré à la "
          "boutique.\n",
          "特別獎勵\n<size=120><b>{0}G</b></size>\n\n在商店購買你最喜歡的魚！\n"}},
        {TextType::OptionsLanguage,
         {"言語 / Language", "Language", "언어 / Language", "Langue / Language", "語言 / Language"}},
        {TextType::ShopItemConfirm,
         {"\n\n\nらくらくクリーナーを\n{0}Gで購入しますか？",
          "\n\n\nDo you purchase an Easy Cleaner for {0}G?",
          "\n\n\n이지클리너 / {0} 금화\n구매 하시겠습니까?", "\n\n\nAcheter un Easy Cleaner pour {0} Pièce ?",
          "\n\n\n要以{0}G購買強力除藻刮刀嗎？"}},
        {TextType::MessageCleanUpBonus,
         {"\n\n本日の掃除ボーナス\n<size=120><b>{0}G</b></size>",
          "\n\nDaily cleaning reward\n<size=120><b>{0}G</b></size>",
          "\n\n일일 청소 보상\n<size=120><b>{0} 금화</b></size>",
          "\n\nRécompense de nettoyage quotidienne\n<size=120><b>{0}P</b></size>",
          "\n\n本日的清潔收入\n<size=120><b>{0}G</b></size>"}},
        {TextType::OptionsFishNum, {"{0}", "{0}", "{0}", "{0}", "{0}"}},
    };
    for (const QuotedRow& row : rows) {
        for (int column = 0; column < LANGUAGE_COUNT; ++column) {
            EXPECT_EQ(LanguageHelper::GetText(row.key, CODES[column]), row.columns[column])
                << "row " << static_cast<int>(row.key) << " in " << CODES[column];
        }
    }
}

// Pins English separately because it is the reference for the markup and line break tests: a slip
// made in all languages alike would pass those.
TEST_F(LanguageHelperTest, EnglishTextsAreExact) {
    const std::pair<TextType, std::string_view> rows[] = {
        {TextType::Loading, "Loading"},
        {TextType::Instruction, "\n\nIn this app,\nyou can have tropical fish very easily.\n\nAfter cleaning "
                                "and feeding,\njust enjoy "
                                "looking fish!\n\nLet's take care of fish once a day."},
        {TextType::StatusText3, "Cleanness"},
        {TextType::ButtonWatchAd, "Watch a video ad to get 200G"},
        {TextType::OptionsMailTitle, "About Nerilo"},
        {TextType::MessageRewardEarned, "\n\nREWARD\n<size=120><b>{0}G</b></size>\n"},
        {TextType::ShopPurchaseConfirm, "\n\n\nDo you purchase a {0} for {1}G?"},
        {TextType::ShopAddCleaner, "Easy Cleaner\n<size=49>A cleanup button will be added.</size>"},
        {TextType::ShopOwned, "Owned : {0:#,0}"},
        {TextType::WhatsNew, "---  What's New  ---\n\n- All the background pictures have changed."},
        {TextType::BackupCompleted,
         "Backup completed.\nKeep the code in a safe place.\nYou will need it in order to restore a "
         "backup.\n<size=140>{0}</size>"},
        {TextType::RestoreCompleted,
         "The restoration is complete.\nPlease quit and restart the app.\n\n<color=#707070>(The code is "
         "expired.)</color>"},
    };
    for (const auto& [key, text] : rows) {
        EXPECT_EQ(LanguageHelper::GetText(key, "en"), text) << "row " << static_cast<int>(key);
    }
}

// Samples the first id, the last id and some between, so a row inserted, dropped or moved in the
// table shows as shifted names.
TEST_F(LanguageHelperTest, FishNamesAreExact) {
    const std::pair<int, std::array<std::string_view, LANGUAGE_COUNT>> rows[] = {
        {0, {"ネオンテトラ", "Neon Tetra", "네온 테트라", "Tétra néon", "日光燈"}},
        {11,
         {"ミナミヌマエビ", "Wild Cherry Shrimp", "와일드 체리 새우", "Crevette red cherry sauvage",
          "黑殼蝦"}},
        {18,
         {"コリドラス アドルフォイ", "Corydoras Adolfoi", "코리도라스 아돌포이", "Poisson chat d'Adolf",
          "紅頭鼠"}},
        {29,
         {"Ap.アガシジィダブルレッド", "Apisto Agassizii Double Red", "아피스토그라마 아가시지 더블레드",
          "Agassizii double rouge", "藍體雙紅尾阿卡西"}},
        {34, {"アベニーパファー", "Dwarf Puffer", "인디언복어", "Tétraodon nain", "巧克力娃娃"}},
    };
    for (const auto& [id, names] : rows) {
        for (int column = 0; column < LANGUAGE_COUNT; ++column) {
            EXPECT_EQ(LanguageHelper::GetFishName(id, CODES[column]), names[column])
                << "fish " << id << " in " << CODES[column];
        }
    }
}

TEST_F(LanguageHelperTest, PurchaseQuestionsKeepThreeLeadingLineBreaksWhenFilled) {
    for (std::string_view code : CODES) {
        const std::string fish =
            Format(LanguageHelper::GetText(TextType::ShopPurchaseConfirm, code), "Neon Tetra", 1500);
        const std::string cleaner = Format(LanguageHelper::GetText(TextType::ShopItemConfirm, code), 1000);
        for (const std::string& text : {fish, cleaner}) {
            // Looking at four characters tells exactly three breaks from more or fewer: two breaks
            // give 2, three give 3, and four give npos.
            EXPECT_EQ(text.substr(0, 4).find_first_not_of('\n'), 3u) << code << ": " << text;
            // A brace left after filling means that a placeholder was not recognised or had no
            // argument, since Format keeps those as written.
            EXPECT_EQ(text.find('{'), std::string::npos) << code << ": " << text;
        }
    }
}

// Codes are matched whole and with case: "JA", " ja" and "fr-FR" all miss and land in column 1,
// English. The bare "zh" does not select the Traditional Chinese column either.
TEST_F(LanguageHelperTest, LanguageInUseChoosesTheColumn) {
    const std::pair<std::string, int> cases[] = {
        {"ja", 0}, {"en", 1}, {"ko", 2}, {"fr", 3},      {"zh-Hant", 4}, {"zh-Hans", 1}, {"de", 1},
        {"", 1},   {"JA", 1}, {"Ko", 1}, {"zh-hant", 1}, {"fr-FR", 1},   {" ja", 1},     {"zh", 1},
    };
    const TextRow& bonus = LanguageHelper::Texts()[static_cast<int>(TextType::StatusUserGold)];
    const TextRow& neonTetra = LanguageHelper::fishNames()[0];
    for (const auto& [code, column] : cases) {
        UseLanguage(code);
        // GetColumn takes the code directly, while the two lookups after it get the code from the
        // source, so both routes are held to the same column.
        EXPECT_EQ(LanguageHelper::GetColumn(code), column) << '"' << code << '"';
        EXPECT_EQ(LanguageHelper::GetText(TextType::StatusUserGold), bonus[column]) << '"' << code << '"';
        EXPECT_EQ(LanguageHelper::GetFishName(0), neonTetra[column]) << '"' << code << '"';
    }
}

TEST_F(LanguageHelperTest, LookupsReturnTheStoredStrings) {
    UseLanguage("ko");
    // Addresses are compared, not contents, to show that a lookup hands out a reference into the
    // table and makes no copy. BtnShop is row 8 and "ko" is column 2.
    EXPECT_EQ(&LanguageHelper::GetText(TextType::BtnShop), &LanguageHelper::Texts()[8][2]);
    EXPECT_EQ(&LanguageHelper::GetFishName(34), &LanguageHelper::fishNames()[34][2]);
}

TEST_F(LanguageHelperTest, AChangedLanguageShowsInTheVeryNextLookup) {
    std::string language = "ja";
    // Captures the variable by reference, so assigning to it changes what the source returns
    // without a new call to SetLanguageSource. A column remembered between lookups would fail
    // here.
    LanguageHelper::SetLanguageSource([&language] { return language; });
    EXPECT_EQ(LanguageHelper::GetText(TextType::BtnYes), "はい");
    EXPECT_EQ(LanguageHelper::GetFishName(1), "カージナルテトラ");
    language = "fr";
    EXPECT_EQ(LanguageHelper::GetText(TextType::BtnYes), "Oui");
    EXPECT_EQ(LanguageHelper::GetFishName(1), "Tétra cardinal");
    language = "de";
    EXPECT_EQ(LanguageHelper::GetText(TextType::BtnYes), "Yes");

    // Without a source the lookups read English. Clearing it here also matters for lifetime: the
    // lambda refers to a local variable that is gone by the time TearDown runs.
    LanguageHelper::SetLanguageSource({});
    EXPECT_EQ(LanguageHelper::GetText(TextType::BtnYes), "Yes");
}

// The mapping yields codes that have no column too, such as "de" and "sr-Latn"; narrowing to the
// five languages is a separate step. Names must match exactly, so a lowercase first letter or a
// trailing space gives "en". "Chinese" with no script named counts as Simplified.
TEST_F(LanguageHelperTest, SystemLanguageNamesMapToCodes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Japanese", "ja"},
        {"English", "en"},
        {"Korean", "ko"},
        {"French", "fr"},
        {"ChineseTraditional", "zh-Hant"},
        {"ChineseSimplified", "zh-Hans"},
        {"Chinese", "zh-Hans"},
        {"SerboCroatian", "sr-Latn"},
        {"Norwegian", "nb"},
        {"Afrikaans", "af"},
        {"Vietnamese", "vi"},
        {"German", "de"},
        {"Unknown", "en"},
        {"", "en"},
        {"japanese", "en"},
        {"Klingon", "en"},
        {"Japanese ", "en"},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(LanguageHelper::LanguageCodeFor(name), code) << '"' << name << '"';
        engine::Device::set_systemLanguage(std::string(name));
        EXPECT_EQ(LanguageHelper::GetLanguageCode(), code) << '"' << name << '"';
    }
}

// Simplified Chinese keeps its own code when read from the device and turns into English only at
// the lookup. It does not borrow the Traditional column.
TEST_F(LanguageHelperTest, ADeviceInUnsupportedChineseGetsEnglishTexts) {
    engine::Device::set_systemLanguage("ChineseSimplified");
    const std::string code = LanguageHelper::GetLanguageCode();
    EXPECT_EQ(code, "zh-Hans");
    EXPECT_EQ(LanguageHelper::SupportedLanguage(code), "en");
    EXPECT_EQ(LanguageHelper::GetText(TextType::BtnClose, code), "Close");
}

TEST_F(LanguageHelperTest, UnsupportedCodesReadAsEnglish) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"en", "en"}, {"ja", "ja"},      {"ko", "ko"}, {"fr", "fr"}, {"zh-Hant", "zh-Hant"},
        {"de", "en"}, {"zh-Hans", "en"}, {"", "en"},   {"EN", "en"}, {"zh-TW", "en"},
    };
    for (const auto& [code, supported] : cases) {
        EXPECT_EQ(LanguageHelper::SupportedLanguage(code), supported) << '"' << code << '"';
    }
}

// The button order differs from the column order: en, ko, ja, fr, zh-Hant and back to en. The
// remainder closes the ring, as index 4 leads to (4 + 1) % 5 = 0.
TEST_F(LanguageHelperTest, LanguageButtonStepsThroughTheFiveLanguages) {
    const std::pair<std::string_view, std::string_view> names[] = {
        {"en", "English"}, {"ko", "한국어"}, {"ja", "日本語"}, {"fr", "français"}, {"zh-Hant", "繁體中文"},
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(LanguageHelper::GetLanguageName(names[i].first), names[i].second);
        EXPECT_EQ(LanguageHelper::GetNextLanguage(names[i].first), names[(i + 1) % std::size(names)].first);
    }
    for (std::string_view unknown : {"de", "zh-Hans", ""}) {
        EXPECT_EQ(LanguageHelper::GetLanguageName(unknown), "English");
        // An unknown code steps to "en" and not to "ko". It is shown as English already, so the
        // first press settles on English and the next one moves on.
        EXPECT_EQ(LanguageHelper::GetNextLanguage(unknown), "en");
    }
}

// Keys and ids outside the tables are a caller's mistake: debug builds stop at the assertion; release
// builds log an error and give an empty text instead of reading past the table.
TEST_F(LanguageHelperTest, LookupsOutsideTheTablesDoNotReadPastThem) {
    // The calls are wrapped in lambdas so that nothing runs here; each build type below invokes
    // them in its own way.
    const auto badFishLow = [] { return LanguageHelper::GetFishName(-1); };
    const auto badFishHigh = [] { return LanguageHelper::GetFishName(FISH_COUNT); };
    const auto badText = [] { return LanguageHelper::GetText(static_cast<TextType>(TEXT_TYPE_COUNT)); };
#ifdef NDEBUG
    int errors = 0;
    engine::Log::SetEchoToStderr(false);
    // The hook holds a reference to the local counter, so it has to be removed before the test
    // returns. Echo is off meanwhile to keep the three expected errors out of the test output.
    const engine::Log::HookId hook = engine::Log::AddHook([&errors](const engine::LogMessage& message) {
        errors += message.type == engine::LogType::Error ? 1 : 0;
    });
    EXPECT_EQ(badFishLow(), "");
    EXPECT_EQ(badFishHigh(), "");
    EXPECT_EQ(badText(), "");
    engine::Log::RemoveHook(hook);
    engine::Log::SetEchoToStderr(true);
    // One error for each bad lookup: the ids -1 and 35, and the first key past the end.
    EXPECT_EQ(errors, 3);
#else
    // A death test runs its statement in a child process, so the failed assertion ends the child
    // and the remaining checks still run.
    EXPECT_DEATH(badFishLow(), "");
    EXPECT_DEATH(badFishHigh(), "");
    EXPECT_DEATH(badText(), "");
#endif
}

} // namespace
} // namespace game
