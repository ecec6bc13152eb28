/*
 * Tests each HTTP request cheaply first and dearly last: the address rate, the API key, then the
 * path, which leads to issuing a code, a file operation or a mounted handler. A file request must
 * also pass its shape checks, take a try from the user name's bucket and match the stored password
 * hash before a file is touched. Hashing is slow, so issuing and checking share one set of slots,
 * and matches are remembered for a while under a mutex. The mount list is read without a lock, so
 * it must be complete before the first request.
 */
#include "BackupService.h"

#include "ErrorAnswer.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace backup {
namespace {

namespace protocol = platform::server_file;

constexpr std::size_t MAX_FILE_NAME_LENGTH = 64;
constexpr std::size_t MAX_AUTHORIZATION_LENGTH = 256;
constexpr int ISSUE_ATTEMPTS = 8;
constexpr std::size_t MAX_VERIFIED = 100000;

// An empty configured key matches nothing, so a service without a key refuses every keyed request.
// Sizes are compared first because sodium_memcmp reads the same number of bytes from both sides;
// its time does not depend on where they differ.
bool SameKey(const std::string& given, const std::string& expected) {
    return !expected.empty() && given.size() == expected.size() &&
           sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// Accepts 1 to 64 ASCII letters, digits, dots, underscores and hyphens, with no dot in front:
// "save-1.bin" passes, while "..", ".tmp" and "a/b" do not.
bool IsFileName(const std::string& name) {
    if (name.empty() || name.size() > MAX_FILE_NAME_LENGTH || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// "Basic base64(user:password)"; nothing when the header is absent or malformed.
std::optional<std::pair<std::string, std::string>> BasicCredentials(const std::string& header) {
    constexpr std::string_view PREFIX = "Basic ";
    // The length bounds run before any decoding: a header of just the prefix carries no
    // credentials, and an overlong one is dropped undecoded.
    if (header.size() <= PREFIX.size() || header.size() > MAX_AUTHORIZATION_LENGTH ||
        header.compare(0, PREFIX.size(), PREFIX) != 0) {
        return std::nullopt;
    }
    const std::string_view encoded = std::string_view(header).substr(PREFIX.size());
    // Base64 turns four characters into at most three bytes, so a buffer as long as the text is
    // enough: "YTpi" gets four bytes, of which three are used, "a:b".
    std::string decoded(encoded.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a character it does not know and still reports
    // success, so the end is compared too, to refuse trailing characters.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), encoded.data(),
                          encoded.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != encoded.data() + encoded.size()) {
        return std::nullopt;
    }
    decoded.resize(length);
    // The first colon splits, so a password may hold more of them: "a:b:c" gives the user "a" and
    // the password "b:c".
    const std::size_t colon = decoded.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return std::pair{decoded.substr(0, colon), decoded.substr(colon + 1)};
}

} // namespace

// The limiter and the slots read _settings, which works because _settings is declared before them.
// At least one hash slot is kept, since with none no password could be hashed.
BackupService::BackupService(ServiceSettings settings, BackupStore& store)
    : _settings(std::move(settings)), _store(store), _addressLimiter(_settings.perAddress),
      _hashSlots(std::max(1u, _settings.hashThreads)) {
    // sodium_init returns 1 when the library was already set up, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
        std::abort();
    }
    // Uses the same cost as issued codes; a cheaper hash would make unknown names answer faster.
    _unknownUserHash = HashPassword(TransferCode::Generate().password, _settings.hashCost).value_or("");
    crypto_generichash_keygen(_digestKey.data());
}

std::string BackupService::LoggedPath(const std::string& path) const {
    if (path == protocol::TRANSFER_CODE_PATH || path == protocol::FILE_PATH || path == HEALTH_PATH) {
        return path;
    }
    for (const auto& [mounted, handler] : _mounts) {
        if (path == mounted) {
            return path;
        }
        if (mounted.back() == '/' && path.compare(0, mounted.size(), mounted) == 0) {
            return mounted + "*";
        }
    }
    return "-";
}

// The path must not be empty, since back() is called on it at lookup. Where mounts overlap, the
// one added first wins.
void BackupService::Mount(std::string path, Handler handler) {
    _mounts.emplace_back(std::move(path), std::move(handler));
}

void BackupService::Handle(const httplib::Request& request, httplib::Response& response) {
    if (!_addressLimiter.Allow(request.remote_addr)) {
        return Refuse(response, 429, protocol::TOO_MANY_REQUESTS);
    }
    if (request.path == HEALTH_PATH) {
        return Health(request, response);
    }
    if (!SameKey(request.get_header_value(std::string(protocol::API_KEY_HEADER)), _settings.apiKey)) {
        return Refuse(response, 401, protocol::WRONG_API_KEY);
    }
    if (request.path == protocol::TRANSFER_CODE_PATH) {
        if (request.method != "GET") {
            return Refuse(response, 405, protocol::BAD_REQUEST);
        }
        return IssueCode(response);
    }
    if (request.path == protocol::FILE_PATH) {
        return HandleFile(request, response);
    }
    // Mounts come after the built-in paths, so a mount cannot replace one of those.
    for (const auto& [path, handler] : _mounts) {
        const bool under = path.back() == '/' && request.path.size() > path.size() &&
                           request.path.compare(0, path.size(), path) == 0;
        if (request.path == path || under) {
            return handler(request, response);
        }
    }
    Answer(response, 404, protocol::BAD_REQUEST, "The backup server has no such script");
}

void BackupService::Health(const httplib::Request& request, httplib::Response& response) {
    if (request.method != "GET" && request.method != "HEAD") {
        return Refuse(response, 405, protocol::BAD_REQUEST);
    }
    if (_store.Check() != BackupStore::Outcome::Done) {
        return Answer(response, 503, protocol::SERVER_FAILED, "The store does not answer");
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-store");
    response.set_content("ok\n", "text/plain");
}

void BackupService::IssueCode(httplib::Response& response) {
    // Taken starts over with a fresh code and a fresh hash, up to eight times; each round may wait
    // for a hash slot again.
    for (int attempt = 0; attempt < ISSUE_ATTEMPTS; ++attempt) {
        const TransferCode code = TransferCode::Generate();
        const std::optional<std::string> hash = Hashed(code.password);
        if (!hash) {
            return Refuse(response, 503, protocol::SERVER_FAILED);
        }
        switch (_store.AddUser(code.userName, *hash)) {
        case BackupStore::Outcome::Done:
            response.status = 200;
            response.set_header("Cache-Control", "no-store");
            response.set_content(code.Text(), "text/plain");
            return;
        case BackupStore::Outcome::Taken:
            continue;
        default:
            return Refuse(response, 503, protocol::SERVER_FAILED);
        }
    }
    Refuse(response, 503, protocol::SERVER_FAILED);
}

// The slots bound memory as well as load: four slots at 64 MiB a hash hold at most 256 MiB.
// Nothing comes back both when no slot frees up in time and when hashing fails.
std::optional<std::string> BackupService::Hashed(const std::string& password) {
    if (!_hashSlots.Acquire(_settings.hashWait)) {
        return std::nullopt;
    }
    std::optional<std::string> hash = HashPassword(password, _settings.hashCost);
    _hashSlots.Release();
    return hash;
}

std::array<unsigned char, 32> BackupService::Digest(const std::string& userName,
                                                    const std::string& password) const {
    const std::string both = userName + ":" + password;
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(both.data()),
                       both.size(), _digestKey.data(), _digestKey.size());
    return digest;
}

// Tries the remembered digest first and pays for the slow hash only when that does not match. Busy
// says nothing about the password, so it must not be answered like a wrong one.
BackupService::Match BackupService::PasswordMatches(const std::string& userName, const std::string& hash,
                                                    const std::string& password) {
    // Taken before the wait and the hash, so an entry's life counts from the start of the check:
    // with 600 s allowed and a check of 2 s, 598 s remain.
    const auto now = std::chrono::steady_clock::now();
    const std::array<unsigned char, 32> digest = Digest(userName, password);
    {
        std::lock_guard lock(_verifiedMutex);
        const auto known = _verified.find(userName);
        if (known != _verified.end() && known->second.until > now &&
            sodium_memcmp(known->second.digest.data(), digest.data(), digest.size()) == 0) {
            return Match::Yes;
        }
    }
    // The mutex is released by now; held across the slow hash, it would make other password checks
    // wait for this one.
    if (!_hashSlots.Acquire(_settings.hashWait)) {
        return Match::Busy;
    }
    const bool matches = VerifyPassword(hash, password);
    _hashSlots.Release();
    if (matches) {
        std::lock_guard lock(_verifiedMutex);
        // Expired entries are swept only once the map reaches its limit. If it is still full then,
        // the match is not remembered and the next request pays for the hash again.
        if (_verified.size() >= MAX_VERIFIED) {
            std::erase_if(_verified, [now](const auto& entry) { return entry.second.until <= now; });
        }
        if (_verified.size() < MAX_VERIFIED) {
            _verified[userName] = {digest, now + _settings.verifiedFor};
        }
    }
    return matches ? Match::Yes : Match::No;
}

void BackupService::HandleFile(const httplib::Request& request, httplib::Response& response) {
    const bool put = request.method == "PUT";
    const bool get = request.method == "GET";
    const bool remove = request.method == "DELETE";
    if (!put && !get && !remove) {
        return Refuse(response, 405, protocol::BAD_REQUEST);
    }
    const std::string name = request.get_param_value(std::string(protocol::FILE_PARAM));
    const auto credentials = BasicCredentials(request.get_header_value("Authorization"));
    // A file parameter given twice is refused rather than settled by taking one of the two.
    if (!IsFileName(name) || request.get_param_value_count(std::string(protocol::FILE_PARAM)) != 1 ||
        !credentials) {
        return Refuse(response, 400, protocol::BAD_REQUEST);
    }
    if (put && request.body.size() > _settings.maxFileBytes) {
        return Refuse(response, 413, protocol::TOO_LARGE);
    }
    if (put && request.body.empty()) {
        return Answer(response, 400, protocol::BAD_REQUEST, "The file to back up is empty");
    }
    const std::optional<std::string> userName = NormalizeUserName(credentials->first);
    const std::optional<std::string> password = NormalizePassword(credentials->second);
    if (!userName || !password) {
        // No code of this shape was ever issued.
        return Refuse(response, 404, protocol::NOT_FOUND);
    }
    // Taken before the hash lookup, so a user name over its rate uses neither that query nor a
    // hash slot.
    switch (_store.TakeTry("user:" + *userName, _settings.perUser.perMinute, _settings.perUser.burst)) {
    case BackupStore::Outcome::Done:
        break;
    case BackupStore::Outcome::Refused:
        return Refuse(response, 429, protocol::TOO_MANY_REQUESTS);
    default:
        return Refuse(response, 503, protocol::SERVER_FAILED);
    }
    const BackupStore::Hash known = _store.PasswordHash(*userName);
    // A store failure must stay apart from an unknown name: a 404 here would tell the client that
    // its code is gone.
    if (known.outcome == BackupStore::Outcome::Failed) {
        return Refuse(response, 503, protocol::SERVER_FAILED);
    }
    const bool userKnown = known.outcome == BackupStore::Outcome::Done;
    // A remembered match knows nothing of retired codes, which is why the store is asked first and
    // userKnown is tested beside the match.
    const Match match = PasswordMatches(*userName, userKnown ? known.hash : _unknownUserHash, *password);
    if (match == Match::Busy) {
        return Refuse(response, 503, protocol::SERVER_FAILED);
    }
    if (!userKnown || match == Match::No) {
        // A wrong password reads exactly like an unknown code.
        return Refuse(response, 404, protocol::NOT_FOUND);
    }

    BackupStore::Outcome outcome = BackupStore::Outcome::Failed;
    if (get) {
        BackupStore::File file = _store.GetFile(*userName, name);
        outcome = file.outcome;
        if (outcome == BackupStore::Outcome::Done) {
            response.status = 200;
            response.set_header("Cache-Control", "no-store");
            response.set_content(std::move(file.bytes), "application/octet-stream");
            return;
        }
    } else {
        outcome =
            put ? _store.PutFile(*userName, name, request.body) : _store.DeleteFileAndRetire(*userName, name);
        if (outcome == BackupStore::Outcome::Done) {
            return Answer(response, 200, protocol::NONE, "ok");
        }
    }
    // Possible even after a right password, for example when another request retired the user name
    // since the lookup.
    if (outcome == BackupStore::Outcome::NotFound) {
        return Refuse(response, 404, protocol::NOT_FOUND);
    }
    Refuse(response, 503, protocol::SERVER_FAILED);
}

} // namespace backup
