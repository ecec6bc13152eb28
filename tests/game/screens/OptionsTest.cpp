/*
 * The text of the time row is checked for formats 0 to 3; other numbers show OFF. Formats 1 and 3
 * leave out the seconds and let the colon show them.
 */
#include "game/screens/Options.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(OptionsTest, TheTimeRowShowsEachFormatWithABlinkingColonInTheShortOnes) {
    struct Case {
        int format;
        DateTime time;
        const char* shown;
    };
    // Second 0 gives a space, the odd seconds 1 and 59 give the colon. The 12-hour formats write
    // hour 0 as 12, so 00:15 is 12:15:00 AM.
    const Case cases[] = {
        {-1, DateTime(2027, 1, 5, 13, 0, 0), "OFF"},       {7, DateTime(2027, 1, 5, 13, 0, 0), "OFF"},
        {0, DateTime(2027, 1, 5, 13, 4, 5), "13:04:05"},   {0, DateTime(2027, 1, 5, 0, 0, 9), "00:00:09"},
        {1, DateTime(2027, 1, 5, 7, 30, 0), "07 30"},      {1, DateTime(2027, 1, 5, 7, 30, 1), "07:30"},
        {2, DateTime(2027, 1, 5, 13, 4, 5), "1:04:05 PM"}, {2, DateTime(2027, 1, 5, 0, 15, 0), "12:15:00 AM"},
        {3, DateTime(2027, 1, 5, 13, 0, 0), "1 00 PM"},    {3, DateTime(2027, 1, 5, 13, 0, 1), "1:00 PM"},
        {3, DateTime(2027, 1, 5, 11, 59, 59), "11:59 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Options::TimeText(c.format, c.time), c.shown) << c.format << " " << c.time.ToString();
    }
}

} // namespace
} // namespace game
