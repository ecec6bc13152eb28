#pragma once

#include <string>
#include <string_view>

namespace game {

// What the support mail tells about the device and the player, so that a question can be answered
// without asking back.
struct ContactFacts {
    std::string appVersion;
    std::string deviceModel;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string operatingSystem;
    std::string systemLanguage; // the English name of the device's language
    int days = 1;               // the tank's day count
    int gold = 0;
    int rewardWatchCount = 0;
    int rewardMaxCount = 0;
    bool clockSucceeded = false;
    std::string analyticsId;
};

// Percent-encodes every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~").
[[nodiscard]] std::string EscapeUriData(std::string_view text);

// The body of the support mail: two empty lines for the user's words, then the facts between dividers.
[[nodiscard]] std::string ContactMailBody(const ContactFacts& facts);

// A mail draft to `address` with the escaped subject and body.
[[nodiscard]] std::string ContactMailLink(std::string_view address, std::string_view subject,
                                          std::string_view body);

} // namespace game
