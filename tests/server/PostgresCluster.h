#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace backup::testing {

/// A throwaway PostgreSQL cluster: initdb into a temporary folder and the server on a free loopback
/// port, both run as an unprivileged user (nobody, when the tests run as root: initdb and postgres
/// refuse root). Started at its first use in a test process and stopped when the process ends.
class PostgresCluster {
public:
    /// The process's cluster; nullptr and the reason in `why` when PostgreSQL is not installed or does
    /// not start.
    static PostgresCluster* Shared(std::string& why);
    ~PostgresCluster();

    /// A new empty database, as a connection string.
    [[nodiscard]] std::string NewDatabase();
    /// Stops the server (fast shutdown) and starts it again on the same port and data.
    void Stop();
    [[nodiscard]] bool Start();
    [[nodiscard]] int port() const { return _port; }

private:
    PostgresCluster() = default;
    [[nodiscard]] bool Init(std::string& why);

    std::string _bin;
    std::string _folder;
    int _port = 0;
    pid_t _pid = -1;
    int _databases = 0;
};

/// A free TCP port on 127.0.0.1 (free when asked; tests use it at once).
int FreeLoopbackPort();

} // namespace backup::testing
