/*
 * Checks the text that Format gives when it puts arguments into numbered placeholders, with and
 * without the grouping spec "#,0". The tests cover integers, reals and text in turn, then whole
 * patterns, and end with patterns that are not valid placeholders. Each case compares one call
 * with the exact expected string, so the tests share no state and can run in any order.
 */
#include "game/text/Format.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace game {
namespace {

struct NumberCase {
    long long value;
    std::string_view grouped;
};

TEST(FormatTest, GroupedIntegersHaveCommasBetweenThousands) {
    const NumberCase cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Format("{0:#,0}", c.value), c.grouped) << c.value;
    }
    EXPECT_EQ(Format("{0:#,0}", std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format("{0:#,0}", 1234567), "1,234,567");
    EXPECT_EQ(Format("{0:#,0}", 65535u), "65,535");
}

// Halves round away from zero, not to even: 2.5 gives 3 and -2.5 gives -3. A negative value that
// rounds to zero loses its sign, so -0.4 gives "0".
TEST(FormatTest, GroupedRealsAreRoundedToWholeNumbers) {
    const std::pair<double, std::string_view> cases[] = {
        {0.0, "0"},        {0.4, "0"},       {0.5, "1"},
        {2.5, "3"},        {-0.4, "0"},      {-2.5, "-3"},
        {1234.5, "1,235"}, {999.6, "1,000"}, {1e15, "1,000,000,000,000,000"},
    };
    for (const auto& [value, grouped] : cases) {
        EXPECT_EQ(Format("{0:#,0}", value), grouped) << value;
    }
    EXPECT_EQ(Format("{0:#,0}", 1234.4f), "1,234");
}

TEST(FormatTest, PlainPlaceholdersTakeTheArgumentAsItIs) {
    EXPECT_EQ(Format("{0}", 1234567), "1234567");
    EXPECT_EQ(Format("{0}", -5), "-5");
    EXPECT_EQ(Format("{0}", 1.5), "1.5");
    EXPECT_EQ(Format("Type {0}", 3), "Type 3");
    EXPECT_EQ(Format("{0}", "Neon Tetra"), "Neon Tetra");
    EXPECT_EQ(Format("{0}", std::string("ネオンテトラ")), "ネオンテトラ");
    // A number spec on a text argument has no effect; the text goes in unchanged.
    EXPECT_EQ(Format("{0:#,0}", "a text"), "a text");
}

TEST(FormatTest, FillsEveryPlaceholderInPlace) {
    EXPECT_EQ(Format("\n\n\nDo you purchase a {0} for {1}G?", "Neon Tetra", 1500),
              "\n\n\nDo you purchase a Neon Tetra for 1500G?");
    EXPECT_EQ(Format("\n\n\n要以{1}G購買{0}嗎？", "日光燈", 1500), "\n\n\n要以1500G購買日光燈嗎？");
    EXPECT_EQ(Format("You have {0:#,0}G", 1234567), "You have 1,234,567G");
    EXPECT_EQ(Format("{0}{0} {0:#,0}", 1000), "10001000 1,000");
    EXPECT_EQ(Format("<size=120><b>{0}G</b></size>", 300), "<size=120><b>300G</b></size>");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format(""), "");
}

// Doubled braces stand for one literal brace: "{{0}}" gives "{0}", and "{{{0}}}" gives a brace,
// the argument and a brace. An unmatched single brace is kept, and an empty spec as in "{0:}"
// counts as none.
TEST(FormatTest, MalformedPlaceholdersStayAsWritten) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{1}", "{1}"},
        {"{0", "{0"},
        {"{", "{"},
        {"}", "}"},
        {"{}", "{}"},
        {"{x}", "{x}"},
        {"{-1}", "{-1}"},
        {"{ 0}", "{ 0}"},
        {"{0:N2}", "{0:N2}"},
        {"{0:}", "A"},
        {"{99999999999999999999999}", "{99999999999999999999999}"},
        {"{{0}}", "{0}"},
        {"{{{0}}}", "{A}"},
        {"a {0} b {", "a A b {"},
    };
    for (const auto& [pattern, result] : cases) {
        EXPECT_EQ(Format(pattern, "A"), result) << pattern;
    }
}

} // namespace
} // namespace game
