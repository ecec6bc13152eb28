#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace backup {

/// A transfer code: a user name that names the backup and a password that guards it. Both are drawn
/// from Crockford's base-32 alphabet (no I, L, O or U, so a code read aloud or typed is not misread).
/// The password's 13 characters hold 65 bits from the system's cryptographic random source.
struct TransferCode {
    static constexpr std::size_t USER_NAME_LENGTH = 6;
    static constexpr std::size_t PASSWORD_LENGTH = 13;

    std::string userName;
    std::string password;

    /// A new code from libsodium's random source.
    [[nodiscard]] static TransferCode Generate();
    /// The code as the user sees it: user name then password.
    [[nodiscard]] std::string Text() const { return userName + password; }
};

/// The form in which user names and passwords are compared: lowercase letters read as uppercase.
/// Nothing when `text` has the wrong length or a character outside the alphabet.
[[nodiscard]] std::optional<std::string> NormalizeUserName(std::string_view text);
[[nodiscard]] std::optional<std::string> NormalizePassword(std::string_view text);

/// Cost of the password hash (Argon2id). Every request that names a backup pays it once.
struct HashCost {
    unsigned long long operations = 2;
    std::size_t memoryBytes = 16 * 1024 * 1024;
};

/// The slow hash of `password` in libsodium's self-describing text form; nothing when out of memory.
[[nodiscard]] std::optional<std::string> HashPassword(std::string_view password, const HashCost& cost);
/// True when `password` matches `hash` (constant time in the password).
[[nodiscard]] bool VerifyPassword(const std::string& hash, std::string_view password);

} // namespace backup
