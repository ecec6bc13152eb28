/*
 * Turns the gathered facts into a plain-text mail body and packs it with a subject into a mailto
 * link. The body is built unescaped, and the link builder escapes it once, so callers pass plain
 * text.
 */
#include "game/screens/ContactMail.h"

#include <array>

namespace game {
namespace {

// Explicit ASCII ranges keep the result independent of the locale, which isalnum would not.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string EscapeUriData(std::string_view text) {
    static constexpr std::array<char, 16> HEX = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, a byte such as 0xC3 is negative; unsigned, its two halves index
        // HEX within 0 to 15, giving "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string ContactMailBody(const ContactFacts& facts) {
    std::string body = "\n\n-----------------\n";
    body += "AppVer      : " + facts.appVersion + "\n";
    body += "Device   : " + facts.deviceModel + "," + std::to_string(facts.screenWidth) + "x" +
            std::to_string(facts.screenHeight) + "\n";
    body += "OS       : " + facts.operatingSystem + "\n";
    body += "Language : " + facts.systemLanguage + "\n";
    // Reads like "12,340,2/5,Y": days, gold, rewards watched of the maximum, and the clock flag.
    body += "Status : " + std::to_string(facts.days) + "," + std::to_string(facts.gold) + "," +
            std::to_string(facts.rewardWatchCount) + "/" + std::to_string(facts.rewardMaxCount) + "," +
            (facts.clockSucceeded ? "Y" : "N") + "\n";
    body += "ID : " + facts.analyticsId + "\n";
    body += "-----------------\n\n";
    return body;
}

std::string ContactMailLink(std::string_view address, std::string_view subject, std::string_view body) {
    // Escaping keeps an "&" in the subject or body from starting a new field; the address goes in
    // as given.
    return "mailto:" + std::string(address) + "?subject=" + EscapeUriData(subject) +
           "&body=" + EscapeUriData(body);
}

} // namespace game
