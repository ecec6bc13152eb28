#pragma once

#include "BackupStore.h"
#include "HashSlots.h"
#include "RateLimiter.h"
#include "TransferCode.h"
#include "platform/storage/ServerFileProtocol.h"

#include <array>
#include <chrono>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace backup {

/// What the service allows and how hard it makes guessing.
struct ServiceSettings {
    /// The key every request must carry; requests without it are refused.
    std::string apiKey;
    std::size_t maxFileBytes = platform::server_file::MAX_FILE_BYTES;
    /// Requests of one address, of any kind, including the ones refused.
    RateLimiter::Settings perAddress{.perMinute = 120.0, .burst = 60.0};
    /// Requests that name one user name, whether the password is right or not; counted in the store, so
    /// that all instances on one store share the count.
    RateLimiter::Settings perUser{.perMinute = 20.0, .burst = 10.0};
    HashCost hashCost;
    /// Password hashes computed at the same time at most (each holds hashCost.memoryBytes).
    unsigned hashThreads = std::max(1u, std::thread::hardware_concurrency());
    /// A request that waits longer than this for a free hash slot is answered "busy", so that with a
    /// load balancer's queue before it and the store's own waits after it, a request is answered inside
    /// the client's own time-out and none the client gave up on is committed after a later one.
    std::chrono::milliseconds hashWait{8000};
    /// How long a user name and password that matched stay known, so that the next requests of the same
    /// device skip the slow hash. Only a keyed digest of them is kept, in memory.
    std::chrono::seconds verifiedFor{600};
};

/// The backup server's requests, without the sockets: the transfer-code script and the file script of
/// platform/storage/ServerFileProtocol.h. Handle is thread-safe and never throws on any request.
class BackupService {
public:
    /// Answers 200 when the store answers and 503 when not; needs no API key (a load balancer asks it).
    static constexpr std::string_view HEALTH_PATH = "/health";

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    BackupService(ServiceSettings settings, BackupStore& store);

    /// Serves the requests for `path` (every path under it when it ends in '/') with `handler`, behind
    /// the same address limit and API key as the backup requests. Called before the server starts.
    void Mount(std::string path, Handler handler);

    void Handle(const httplib::Request& request, httplib::Response& response);

    /// Takes one request's worth from the address's rate: the accept layer counts each connection so.
    [[nodiscard]] bool AllowAddress(const std::string& address) { return _addressLimiter.Allow(address); }
    /// `path` as a log line may show it: a path the service answers, the mount a path falls under with
    /// "*" for its rest, or "-".
    [[nodiscard]] std::string LoggedPath(const std::string& path) const;

private:
    struct Credentials {
        std::string userName;
        std::string password;
    };

    void Health(const httplib::Request& request, httplib::Response& response);
    void IssueCode(httplib::Response& response);
    void HandleFile(const httplib::Request& request, httplib::Response& response);
    enum class Match { Yes, No, Busy };
    [[nodiscard]] Match PasswordMatches(const std::string& userName, const std::string& hash,
                                        const std::string& password);
    [[nodiscard]] std::optional<std::string> Hashed(const std::string& password);
    [[nodiscard]] std::array<unsigned char, 32> Digest(const std::string& userName,
                                                       const std::string& password) const;

    ServiceSettings _settings;
    BackupStore& _store;
    std::vector<std::pair<std::string, Handler>> _mounts;
    RateLimiter _addressLimiter;
    HashSlots _hashSlots;
    /// Checked against when a user name is unknown, so that an unknown name costs as much time as a
    /// wrong password and the answer's timing does not tell them apart.
    std::string _unknownUserHash;

    struct Verified {
        std::array<unsigned char, 32> digest;
        std::chrono::steady_clock::time_point until;
    };
    std::array<unsigned char, 32> _digestKey{};
    std::mutex _verifiedMutex;
    std::unordered_map<std::string, Verified> _verified;
};

} // namespace backup
