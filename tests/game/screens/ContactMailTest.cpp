/*
 * The contact mail is checked from the inside out: the escaping of single strings, then the body
 * built from a set of facts, then the link that joins address, subject and body. The body stays
 * plain text until the link is made, so escaping happens once.
 */
#include "game/screens/ContactMail.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ContactMailTest, EverythingButTheUnreservedCharactersIsPercentEncoded) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Escaping works on UTF-8 bytes, not on characters: é is two bytes and gives two triplets, 日
    // gives three. A space becomes %20 because a plus sign stays a plus in a mailto link.
    const Case cases[] = {
        {"About Nerilo", "About%20Nerilo"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"\n", "%0A"},
        {":/?#[]@!$&'()*+,;=%", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%25"},
        {"é日", "%C3%A9%E6%97%A5"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeUriData(c.text), c.escaped) << c.text;
    }
}

TEST(ContactMailTest, TheBodyListsTheFactsBetweenDividersAndTheLinkEscapesBothParts) {
    ContactFacts facts{.appVersion = "1.2.0",
                       .deviceModel = "Pixel 7",
                       .screenWidth = 750,
                       .screenHeight = 1625,
                       .operatingSystem = "Android 14",
                       .systemLanguage = "ChineseTraditional",
                       .days = 12,
                       .gold = 34500,
                       .rewardWatchCount = 3,
                       .rewardMaxCount = 10,
                       .clockSucceeded = true,
                       .analyticsId = "abc&def"};
    const std::string body = ContactMailBody(facts);
    EXPECT_EQ(body, "\n\n-----------------\n"
                    "AppVer      : 1.2.0\n"
                    "Device   : Pixel 7,750x1625\n"
                    "OS       : Android 14\n"
                    "Language : ChineseTraditional\n"
                    "Status : 12,34500,3/10,Y\n"
                    "ID : abc&def\n"
                    "-----------------\n\n");
    facts.clockSucceeded = false;
    EXPECT_NE(ContactMailBody(facts).find("Status : 12,34500,3/10,N\n"), std::string::npos);

    // The & and = of the body must be escaped, or a mail program would read "y=z" as a further
    // field of the link. The address goes in as it is.
    const std::string link = ContactMailLink("help@example.org", "Über & ?", "a b\nID : x&y=z");
    EXPECT_EQ(link,
              "mailto:help@example.org?subject=%C3%9Cber%20%26%20%3F&body=a%20b%0AID%20%3A%20x%26y%3Dz");
}

} // namespace
} // namespace game
