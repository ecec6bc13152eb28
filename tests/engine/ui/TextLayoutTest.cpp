/*
 * Lays out marked-up strings with the machine's real fonts and checks where lines break, how tall
 * they are and where their glyphs start. A test turns markup into a RichText with Parse, passes it
 * to Layout, and then reads the lines, glyphs and widths from the fixture's shared result.
 * LineTexts maps those lines back to substrings of the plain text, so it must be given the text
 * that was laid out last. Glyph widths depend on the installed fonts, so the wrapping tests state
 * rules that hold at many widths instead of exact break positions.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/FontLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using engine::ui::FontLibrary;
using engine::ui::LayoutText;
using engine::ui::ParseRichText;
using engine::ui::Rect;
using engine::ui::RichText;
using engine::ui::TextAnchor;
using engine::ui::TextLayoutResult;
using engine::ui::TextLayoutSettings;
using engine::ui::TextStyle;

namespace {

// The default size of 40 is the number behind the literal 40s in the expectations below: one em is
// 40 units, and an ordinary line step is 40 times the font's line height.
RichText Parse(const std::string& markup, float size = 40.0f) {
    TextStyle base;
    base.size = size;
    return ParseRichText(markup, base);
}

// Splitting on whitespace drops the spaces at line ends, so the words of the wrapped lines can be
// compared with those of the whole text wherever the breaks fell.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

class TextLayoutTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without fonts gives
    // this one message instead of many misleading layout failures.
    void SetUp() override { ASSERT_TRUE(fonts.available()) << "no fonts found through fontconfig"; }

    // The returned reference is the fixture's own result, which the next call overwrites. A test
    // that compares two layouts must copy the numbers out first. The box starts at the origin and
    // is 1000 high, which is where the 500 in the vertical centring check comes from.
    const TextLayoutResult& Layout(const RichText& text, float width,
                                   TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true) {
        TextLayoutSettings settings;
        settings.alignment = alignment;
        settings.wrap = wrap;
        LayoutText(text, Rect{{0, 0}, {width, 1000}}, settings, fonts, result);
        return result;
    }
    // A line's begin and end are byte offsets into the plain text, not character counts, and end
    // is exclusive.
    std::vector<std::string> LineTexts(const RichText& text) const {
        std::vector<std::string> lines;
        for (const auto& line : result.lines) {
            lines.push_back(text.plain.substr(line.begin, line.end - line.begin));
        }
        return lines;
    }

    FontLibrary& fonts = FontLibrary::Shared();
    TextLayoutResult result;
};

TEST_F(TextLayoutTest, FallbackChainCoversAllFiveLanguages) {
    EXPECT_GE(fonts.faceFiles().size(), 2u);
    // These samples cover plain and accented Latin, both kana, Han characters and Hangul. The cast
    // prints a failing code point as a number, since C++20 deletes stream output for char32_t.
    for (char32_t c : {U'A', U'é', U'ç', U'あ', U'ア', U'漢', U'繁', U'體', U'한', U'글'}) {
        EXPECT_TRUE(fonts.Covers(c)) << static_cast<unsigned>(c);
    }
}

TEST_F(TextLayoutTest, LatinWrapsBetweenWordsOnly) {
    RichText text = Parse("Let's buy your favorite fish at the shop. The fish chase the food and eat it.");
    Layout(text, 300);
    ASSERT_GT(result.lines.size(), 2u);
    std::vector<std::string> rejoined;
    for (const std::string& line : LineTexts(text)) {
        for (const std::string& word : Words(line)) {
            rejoined.push_back(word);
        }
    }
    // A word cut across two lines would come back as two entries and make the lists differ.
    EXPECT_EQ(rejoined, Words(text.plain)); // no word was cut
    for (const auto& line : result.lines) {
        EXPECT_LE(line.width, 300.0f);
        EXPECT_GT(line.width, 0.0f);
    }
}

TEST_F(TextLayoutTest, KoreanWrapsBetweenWordsOnly) {
    RichText text = Parse("금화가 1,234,567 개 있습니다. 상점에서 좋아하는 물고기를 구입합시다.");
    // Twelve widths from 260 to 700 move the line ends across the sentence, so a break inside a
    // word that one width happens to miss can show at another.
    for (float width = 260.0f; width <= 700.0f; width += 40.0f) {
        SCOPED_TRACE(width);
        Layout(text, width);
        ASSERT_GT(result.lines.size(), 1u);
        std::vector<std::string> rejoined;
        for (const std::string& line : LineTexts(text)) {
            for (const std::string& word : Words(line)) {
                rejoined.push_back(word);
            }
        }
        EXPECT_EQ(rejoined, Words(text.plain)) << "no word was cut";
    }
}

TEST_F(TextLayoutTest, AFrenchMarkAfterASpaceStaysWithItsWord) {
    // Widths that end lines right after a word that a spaced mark follows. When even the word with its
    // mark is too wide, the space is used rather than cutting the word.
    for (float width : {150.0f, 200.0f, 250.0f, 300.0f, 350.0f, 400.0f, 450.0f}) {
        RichText text = Parse("il ne reste qu'à les admirer ! Vraiment ? Oui !");
        Layout(text, width);
        for (const std::string& line : LineTexts(text)) {
            if (result.lines.size() > 1 && width >= 250.0f) {
                EXPECT_FALSE(line.starts_with("!") || line.starts_with("?")) << width << ": " << line;
            }
            // This would be the tail of "Vraiment" after a cut inside the word. It is checked at
            // all widths, while the rule about marks above starts at 250.
            EXPECT_FALSE(line.starts_with("ment")) << width << ": " << line;
        }
    }
}

// With no space to break at, the layout has to split the word itself; keeping it whole would
// exceed the width.
TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksInside) {
    RichText text = Parse("Supercalifragilisticexpialidocious");
    Layout(text, 200);
    EXPECT_GT(result.lines.size(), 1u);
    for (const auto& line : result.lines) {
        EXPECT_LE(line.width, 200.0f);
    }
}

TEST_F(TextLayoutTest, CjkWrapsBetweenCharactersAndKeepsPunctuationOnItsLine) {
    const std::string texts[] = {
        "魚たちにえさをあげましょう。水そうのコケをきれいにしましょう。", // Japanese, no spaces
        "魚兒們吃飽了。今天的餵食獎勵已經領取。",                         // Traditional Chinese
        "물고기에게먹이를주세요。수조를깨끗하게청소하세요。",             // Korean run without spaces
    };
    for (const std::string& markup : texts) {
        SCOPED_TRACE(markup);
        RichText text = Parse(markup);
        // A full-width character at size 40 takes about 40 units, so a line holds about five of
        // them and each sample needs at least three lines.
        Layout(text, 210);
        ASSERT_GT(result.lines.size(), 2u);
        std::string joined;
        for (const std::string& line : LineTexts(text)) {
            EXPECT_FALSE(line.starts_with("。")) << line;
            joined += line;
        }
        EXPECT_EQ(joined, text.plain); // nothing lost, nothing doubled
        for (const auto& line : result.lines) {
            EXPECT_LE(line.width, 210.0f);
        }
    }
}

// The code points of a line, without the punctuation that clings to a character.
std::u32string Letters(const std::string& line) {
    constexpr std::u32string_view CLINGING = U"。、．，！？」』）〕】〉》ー〜…・：；";
    std::u32string letters;
    // The loop has no step of its own: DecodeUtf8 moves `at` past the bytes of the character it
    // returns.
    for (size_t at = 0; at < line.size();) {
        const char32_t c = engine::ui::DecodeUtf8(line, at);
        if (CLINGING.find(c) == std::u32string_view::npos && c != U' ') {
            letters.push_back(c);
        }
    }
    return letters;
}

TEST_F(TextLayoutTest, JapaneseAndChineseBreakByTheRulesOfTypesetting) {
    // Lines of the app's own kind: small kana, the prolonged sound mark, the iteration mark, quotes,
    // full stops and exclamation marks at every place a width can put them.
    const std::string texts[] = {
        "手軽に熱帯魚を飼うことができます。",
        "あとは魚たちを眺めて楽しみましょう！",
        "ショップで「ネオンテトラ」を買ってみましょう。チョコレートグラミーもいます。",
        "人々は毎日ゆっくりと水そうを眺めます〜。",
        "在商店購買你最喜歡的魚！「特別獎勵」已經送達。",
        "クラウドバックアップで、Neriloのデータを",
    };
    // The small kana and the iteration mark are in this list but not in CLINGING, so Letters still
    // counts them as characters.
    constexpr std::u32string_view NEVER_FIRST = U"。、！？」』）ーぁぃぅぇぉっゃゅょァィゥェォッャュョ々〜";
    constexpr std::u32string_view NEVER_LAST = U"「『（";
    for (const std::string& markup : texts) {
        RichText text = Parse(markup);
        // Twenty-five widths in steps of 20, half a character at size 40, bring different
        // characters to the line end.
        for (float width = 240.0f; width <= 720.0f; width += 20.0f) {
            SCOPED_TRACE(markup + " at " + std::to_string(width));
            Layout(text, width);
            const std::vector<std::string> lines = LineTexts(text);
            std::string joined;
            for (const std::string& line : lines) {
                ASSERT_FALSE(line.empty());
                size_t at = 0;
                const char32_t first = engine::ui::DecodeUtf8(line, at);
                EXPECT_EQ(NEVER_FIRST.find(first), std::u32string_view::npos) << "starts a line: " << line;
                // Opening brackets are not among the marks Letters removes, so one left at the end
                // of a line is still the last letter here.
                const std::u32string letters = Letters(line);
                EXPECT_TRUE(letters.empty() || NEVER_LAST.find(letters.back()) == std::u32string_view::npos)
                    << "ends a line: " << line;
                joined += line;
            }
            EXPECT_EQ(joined, text.plain);
            for (const auto& line : result.lines) {
                // The small allowance absorbs floating-point error from summing the advances.
                EXPECT_LE(line.width, width + 0.01f);
            }
            // Six characters fit even the narrowest width here, so the last line can always take
            // pieces of the previous line until it holds three characters, its punctuation included.
            if (lines.size() > 1) {
                // Two limits apply to the last line: two letters without clinging marks, and three
                // characters with them. "ょう！" meets both, with two letters and three characters,
                // while "う！" fails both.
                EXPECT_GE(Letters(lines.back()).size(), 2u) << "a lone last character: " << lines.back();
                size_t at = 0;
                size_t characters = 0;
                for (const std::string& last = lines.back(); at < last.size(); ++characters) {
                    engine::ui::DecodeUtf8(last, at);
                }
                EXPECT_GE(characters, 3u) << "a short last line: " << lines.back();
            }
        }
    }
}

TEST_F(TextLayoutTest, LineBreaksAndTheEmptyLastLine) {
    // Three line breaks make four lines: the blank one in the middle and the one after the final
    // break both count, each with an empty range.
    RichText text = Parse("a\n\nb\n");
    Layout(text, 500);
    EXPECT_THAT(LineTexts(text), testing::ElementsAre("a", "", "b", ""));
    // Equal sizes: equal steps between baselines.
    float step = result.lines[0].baseline - result.lines[1].baseline;
    // Baselines fall from line to line because y grows upwards, so subtracting the lower from the
    // upper gives a positive step.
    EXPECT_GT(step, 40.0f);
    EXPECT_NEAR(result.lines[1].baseline - result.lines[2].baseline, step, 1e-3f);
}

TEST_F(TextLayoutTest, ALargerSizeMakesItsLineTaller) {
    RichText text = Parse("Special Bonus\n<size=120><b>800G</b></size>\nnext");
    Layout(text, 800);
    ASSERT_EQ(result.lines.size(), 3u);
    // The step to a line follows the size of the line being reached: 120 going down to the large
    // line, but 40 going from it to "next".
    float toBig = result.lines[0].baseline - result.lines[1].baseline;
    float fromBig = result.lines[1].baseline - result.lines[2].baseline;
    EXPECT_NEAR(toBig, 120.0f * fonts.metrics().lineHeight, 0.01f);
    EXPECT_NEAR(fromBig, 40.0f * fonts.metrics().lineHeight, 0.01f);
}

TEST_F(TextLayoutTest, LineHeightTagSetsTheStepAtTheBreak) {
    RichText text = Parse("<line-height=205%>SAT 16 MAR 2024\n<size=222>09 05</size>", 64);
    Layout(text, 2000);
    ASSERT_EQ(result.lines.size(), 2u);
    // The percentage applies to the size of the line before the break: 2.05 x 64 = 131.2, times
    // the line height. The 222 of the second line does not enter the step.
    EXPECT_NEAR(result.lines[0].baseline - result.lines[1].baseline, 2.05f * 64 * fonts.metrics().lineHeight,
                0.01f);
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLine) {
    RichText text = Parse("OK");
    // The width is copied before the next Layout call replaces the result. Being independent of
    // alignment, it serves for the centred and right-aligned checks too.
    float width = Layout(text, 400).lines.at(0).width;
    EXPECT_NEAR(result.glyphs.front().pen.x, 0.0f, 2.0f);
    Layout(text, 400, TextAnchor::MiddleCenter);
    EXPECT_NEAR(result.glyphs.front().pen.x, (400 - width) / 2, 2.0f);
    // The block is centred vertically: its top (baseline plus ascent) sits half its height above 500.
    EXPECT_NEAR(result.lines[0].baseline + fonts.metrics().ascent * 40, 500.0f + result.height / 2, 0.01f);
    Layout(text, 400, TextAnchor::LowerRight);
    EXPECT_NEAR(result.glyphs.front().pen.x, 400 - width, 2.0f);
    // With y measured from the bottom of the box, the lowest line's descent rests on zero, which
    // puts its baseline one descent above it.
    EXPECT_NEAR(result.lines[0].baseline, fonts.metrics().descent * 40, 0.01f);
}

TEST_F(TextLayoutTest, IndentInEmMovesTheLineStart) {
    RichText plain = Parse("SAT");
    RichText indented = Parse("<indent=1em>SAT</indent>");
    // Both calls fill the same result, so each x is taken as a plain number before the next layout
    // runs.
    float x0 = Layout(plain, 400).glyphs.front().pen.x;
    float x1 = Layout(indented, 400).glyphs.front().pen.x;
    EXPECT_NEAR(x1 - x0, 40.0f, 0.01f);
}

TEST_F(TextLayoutTest, PreferredWidthIsTheLongestLineUnwrapped) {
    TextLayoutSettings settings;
    float one = engine::ui::PreferredWidth(Parse("Tap + and - to change the number"), settings, fonts);
    float two = engine::ui::PreferredWidth(Parse("Tap + and -\nto change the number"), settings, fonts);
    float part = engine::ui::PreferredWidth(Parse("to change the number"), settings, fonts);
    EXPECT_GT(one, 400.0f);
    // The second half is the longer line, so the text with a break measures exactly as wide as
    // that half alone.
    EXPECT_FLOAT_EQ(two, part);
    // Wrapping is on here, but 10000 leaves room for the whole sentence, so the widest line must
    // match the unwrapped measurement.
    Layout(Parse("Tap + and - to change the number"), 10000);
    EXPECT_FLOAT_EQ(result.widestLine, one);
}

} // namespace
