/*
 * Draws transfer codes, brings typed ones into a single form, and hashes and checks passwords
 * through libsodium.
 */
#include "TransferCode.h"

#include <sodium.h>

namespace backup {
namespace {

constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(ALPHABET.size() == 32);

std::string RandomText(std::size_t length) {
    std::string text(length, '0');
    for (char& c : text) {
        // randombytes_uniform picks each of the 32 characters with equal chance, so each adds 5
        // bits.
        c = ALPHABET[randombytes_uniform(static_cast<std::uint32_t>(ALPHABET.size()))];
    }
    return text;
}

// Only the case is changed: 'a' becomes 'A', but 'o' becomes 'O', which the alphabet lacks, so the
// whole text is refused rather than read as zero.
std::optional<std::string> Normalize(std::string_view text, std::size_t length) {
    if (text.size() != length) {
        return std::nullopt;
    }
    std::string normal(text);
    for (char& c : normal) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (ALPHABET.find(c) == std::string_view::npos) {
            return std::nullopt;
        }
    }
    return normal;
}

} // namespace

TransferCode TransferCode::Generate() {
    return {RandomText(USER_NAME_LENGTH), RandomText(PASSWORD_LENGTH)};
}

std::optional<std::string> NormalizeUserName(std::string_view text) {
    return Normalize(text, TransferCode::USER_NAME_LENGTH);
}

std::optional<std::string> NormalizePassword(std::string_view text) {
    return Normalize(text, TransferCode::PASSWORD_LENGTH);
}

// The resulting text carries its own salt and cost, so VerifyPassword needs no settings and hashes
// stored under an earlier cost still match.
std::optional<std::string> HashPassword(std::string_view password, const HashCost& cost) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), cost.operations, cost.memoryBytes) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace backup
