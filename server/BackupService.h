#pragma once

#include "BackupStore.h"
#include "RateLimiter.h"
#include "TransferCode.h"
#include "platform/storage/ServerFileProtocol.h"

#include <httplib.h>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>

namespace backup {

/// What the service allows and how hard it makes guessing.
struct ServiceSettings {
    /// The key every request must carry; requests without it are refused.
    std::string apiKey;
    std::size_t maxFileBytes = platform::server_file::MAX_FILE_BYTES;
    /// Requests of one address, of any kind, including the ones refused.
    RateLimiter::Settings perAddress{.perMinute = 120.0, .burst = 60.0};
    /// Requests that name one user name, whether the password is right or not.
    RateLimiter::Settings perUser{.perMinute = 20.0, .burst = 10.0};
    HashCost hashCost;
    /// Password hashes computed at the same time at most (each holds hashCost.memoryBytes).
    unsigned hashThreads = std::max(1u, std::thread::hardware_concurrency());
};

/// The backup server's requests, without the sockets: the transfer-code script and the file script of
/// platform/storage/ServerFileProtocol.h. Handle is thread-safe and never throws on any request.
class BackupService {
public:
    BackupService(ServiceSettings settings, BackupStore& store);

    void Handle(const httplib::Request& request, httplib::Response& response);

private:
    struct Credentials {
        std::string userName;
        std::string password;
    };

    void IssueCode(httplib::Response& response);
    void HandleFile(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] bool PasswordMatches(const std::string& hash, const std::string& password);

    ServiceSettings _settings;
    BackupStore& _store;
    RateLimiter _addressLimiter;
    RateLimiter _userLimiter;
    std::counting_semaphore<> _hashSlots;
    /// Checked against when a user name is unknown, so that an unknown name costs as much time as a
    /// wrong password and the answer's timing does not tell them apart.
    std::string _unknownUserHash;
};

} // namespace backup
