#include "engine/ui/RichText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::ui::Color32;
using engine::ui::ParseRichText;
using engine::ui::RichText;
using engine::ui::TextLength;
using engine::ui::TextStyle;

namespace {

// One expected stretch: its characters and the parts of its style that matter.
struct Stretch {
    std::string text;
    float size;
    bool bold = false;
};

TextStyle Base(float size = 40.0f) {
    TextStyle style;
    style.size = size;
    return style;
}

void ExpectStretches(const RichText& parsed, const std::vector<Stretch>& expected) {
    ASSERT_EQ(parsed.runs.size(), expected.size()) << parsed.plain;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& run = parsed.runs[i];
        EXPECT_EQ(parsed.plain.substr(run.begin, run.end - run.begin), expected[i].text);
        EXPECT_FLOAT_EQ(run.style.size, expected[i].size);
        EXPECT_EQ(run.style.bold, expected[i].bold);
    }
}

TEST(RichText, SpecialBonusShowsTheAmountLargeAndBold) {
    RichText parsed = ParseRichText(
        "Special Bonus\n<size=120><b>800G</b></size>\n\nLet's buy your favorite fish at the shop.\n", Base());
    EXPECT_EQ(parsed.plain, "Special Bonus\n800G\n\nLet's buy your favorite fish at the shop.\n");
    ExpectStretches(parsed, {{"Special Bonus\n", 40},
                             {"800G", 120, true},
                             {"\n\nLet's buy your favorite fish at the shop.\n", 40}});
}

TEST(RichText, TwelveHourClockShowsSmallAmPmInEveryWritingOfItsTags) {
    // The time pattern escapes the letters of its tag ("<\si\ze=96>") and the whole time is upper-cased.
    const char* faces[] = {
        "<indent=0.02em>SAT 03 16 2024</indent>\n<size=192>9:05:07<size=96> PM</size></size>",
        "<indent=0.02em>SAT 03 16 2024</indent>\n<size=192>9:05:07<SIZE=96> PM</SIZE></size>",
        "<indent=0.02em>SAT 03 16 2024</indent>\n<size=192>9:05:07<\\si\\ze=96> PM</\\si\\ze></size>",
        "<INDENT=0.02EM>SAT 03 16 2024</INDENT>\n<SIZE=192>9:05:07<\\SI\\ZE=96> PM</\\SI\\ZE></SIZE>",
    };
    for (const char* face : faces) {
        SCOPED_TRACE(face);
        RichText parsed = ParseRichText(face, Base(64));
        EXPECT_EQ(parsed.plain, "SAT 03 16 2024\n9:05:07 PM");
        ExpectStretches(parsed, {{"SAT 03 16 2024", 64}, {"\n", 64}, {"9:05:07", 192}, {" PM", 96}});
        EXPECT_EQ(parsed.runs[0].style.indent, (TextLength{0.02f, TextLength::Unit::Em}));
        EXPECT_EQ(parsed.runs[1].style.indent, TextLength{});
    }
}

TEST(RichText, BlinkingClockSpacesItsLinesByLineHeight) {
    RichText parsed = ParseRichText(
        "<line-height=205%><indent=0.02em>SAT 16 MAR 2024</indent>\n<size=222>09 05</size>", Base(64));
    EXPECT_EQ(parsed.plain, "SAT 16 MAR 2024\n09 05");
    for (const auto& run : parsed.runs) {
        ASSERT_TRUE(run.style.lineHeightPercent.has_value());
        EXPECT_FLOAT_EQ(*run.style.lineHeightPercent, 205.0f);
    }
}

TEST(RichText, NestedSizeAndBoldCloseInOrder) {
    RichText parsed = ParseRichText("<size=50>a<b>b<size=20>c</size>d</b>e</size>f", Base());
    EXPECT_EQ(parsed.plain, "abcdef");
    ExpectStretches(parsed,
                    {{"a", 50}, {"b", 50, true}, {"c", 20, true}, {"d", 50, true}, {"e", 50}, {"f", 40}});
}

TEST(RichText, ColoursReplaceTheTextColourUntilClosed) {
    RichText parsed = ParseRichText("a<color=#707070>b<color=#FF000080>c</color>d</color>e", Base());
    ASSERT_EQ(parsed.runs.size(), 5u);
    EXPECT_FALSE(parsed.runs[0].style.color.has_value());
    EXPECT_EQ(parsed.runs[1].style.color, (Color32{0x70, 0x70, 0x70, 255}));
    EXPECT_EQ(parsed.runs[2].style.color, (Color32{255, 0, 0, 0x80}));
    EXPECT_EQ(parsed.runs[3].style.color, (Color32{0x70, 0x70, 0x70, 255}));
    EXPECT_FALSE(parsed.runs[4].style.color.has_value());
}

TEST(RichText, WhatIsNotOurMarkupShowsAsItStands) {
    const char* literal[] = {
        "<i>x</i>",          // a tag we do not know
        "<sprite=3> 1 < 2",  // an unknown tag with a value, and a lone '<'
        "<color=#12345>x",   // a colour we cannot read
        "<size=big>x</size", // a size we cannot read, an unfinished tag
        "<line-height=2>x",  // line height must be a percentage
        "a<b=1>b",           // bold takes no value
        "<<b>",              // a '<' just before a tag
        "",
    };
    for (const char* text : literal) {
        SCOPED_TRACE(text);
        std::string expected = text;
        if (expected == "<<b>") {
            expected = "<"; // the second '<' opens a real <b>
        }
        EXPECT_EQ(ParseRichText(text, Base()).plain, expected);
    }
    // A closing tag with nothing open is dropped; text without markup is one stretch.
    EXPECT_EQ(ParseRichText("a</size></b>b", Base()).plain, "ab");
    ExpectStretches(ParseRichText("plain", Base()), {{"plain", 40}});
}

TEST(RichText, PlainModeKeepsTheMarkup) {
    RichText parsed = ParseRichText("<b>typed</b>", Base(), false);
    EXPECT_EQ(parsed.plain, "<b>typed</b>");
    ExpectStretches(parsed, {{"<b>typed</b>", 40}});
}

TEST(RichText, SizesMayBeGivenInPercent) {
    RichText parsed = ParseRichText("<size=50%>half</size>", Base(80));
    ExpectStretches(parsed, {{"half", 40}});
}

} // namespace
