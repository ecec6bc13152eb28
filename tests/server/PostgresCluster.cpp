/*
 * Runs a private PostgreSQL server for the tests and hands out fresh databases on it. The shared
 * instance is built lazily: Init finds the installed programs, makes a temporary folder, runs
 * initdb there, picks a port and calls Start, which waits until the server answers. Both programs
 * go through Spawn, which drops root and sends their output to one log in that folder. Stop and
 * Start may be repeated in that order on the same data and port, and the destructor stops the
 * server before it deletes the folder.
 */
#include "server/PostgresCluster.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <glob.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace backup::testing {
namespace {

// The newest installed PostgreSQL's programs, or "" when there is none.
std::string PostgresBin() {
    glob_t found{};
    std::string bin;
    // glob returns its matches sorted by name, so the last one is taken: with 15 and 16 installed,
    // that is 16's folder.
    if (glob("/usr/lib/postgresql/*/bin/postgres", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    }
    globfree(&found);
    return bin;
}

// Runs `arguments` as the unprivileged user when this process is root; the child gets SIGINT (a fast
// shutdown, for postgres) if this process dies first.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log) {
    // Looked up before the fork, so the child finds the entry in its copy of the memory. It stays
    // null when not root, and the child then keeps the current user.
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // The groups go first: once setuid has given up root, the process may no longer change them.
    if (nobody != nullptr &&
        (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
        _exit(126);
    }
    // Set after the change of user, because Linux clears this signal when a process changes its
    // credentials. It survives the execv below.
    prctl(PR_SET_PDEATHSIG, SIGINT);
    // Opened as the unprivileged user, which is why Init hands the folder over first. Append mode
    // keeps initdb's output and that of earlier starts.
    if (std::freopen(log.c_str(), "a", stdout) == nullptr ||
        std::freopen(log.c_str(), "a", stderr) == nullptr) {
        _exit(126);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output the child
    // inherited from the test process.
    _exit(127);
}

// No password is given: initdb creates this user and sets up trust authentication.
std::string AdminConnection(int port, const std::string& database) {
    return "host=127.0.0.1 port=" + std::to_string(port) + " user=nerilo dbname=" + database;
}

} // namespace

// The zeroed address asks for port 0, so the kernel chooses a free one and getsockname reads it
// back. The socket is closed before returning, so nothing reserves the port.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A failed attempt is remembered in `failed`, so later callers get the same reason at once instead
// of running initdb again. On success `why` is set to the empty string.
PostgresCluster* PostgresCluster::Shared(std::string& why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failed;
    if (!cluster && failed.empty()) {
        std::unique_ptr<PostgresCluster> started(new PostgresCluster());
        if (started->Init(failed)) {
            cluster = std::move(started);
        }
    }
    why = failed;
    return cluster.get();
}

bool PostgresCluster::Init(std::string& why) {
    _bin = PostgresBin();
    if (_bin.empty() || !std::filesystem::exists(_bin + "/initdb")) {
        why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); tools/install-deps.sh "
              "installs it";
        return false;
    }
    // mkdtemp replaces the six X in place, hence a string it can write to.
    std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        why = "cannot make a folder for the PostgreSQL cluster";
        return false;
    }
    _folder = pattern;
    // mkdtemp makes the folder accessible to its owner alone, so as root it must be given to the
    // user that initdb and postgres run as.
    if (const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr) {
        if (chown(_folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "cannot give the cluster's folder to nobody";
            return false;
        }
    }
    const std::string log = _folder + "/log";
    const pid_t init = Spawn({_bin + "/initdb", "-D", _folder + "/data", "-U", "nerilo", "--auth=trust", "-E",
                              "UTF8", "--no-locale", "--no-sync"},
                             log);
    int status = 0;
    waitpid(init, &status, 0);
    // This also catches Spawn's own exit codes, 126 for a failed setup and 127 for a program that
    // could not be run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "initdb failed; see " + log;
        return false;
    }
    _port = FreeLoopbackPort();
    if (!Start()) {
        why = "postgres did not start; see " + log;
        return false;
    }
    return true;
}

// Up to 200 tries 25 ms apart give the server about five seconds. The Unix socket goes into the
// cluster's folder, which the unprivileged user can write to. On false `_pid` stays set, so Stop
// can still end the process.
bool PostgresCluster::Start() {
    _pid = Spawn({_bin + "/postgres", "-D", _folder + "/data", "-p", std::to_string(_port), "-k", _folder,
                  "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "max_connections=200"},
                 _folder + "/log");
    const std::string connection = AdminConnection(_port, "postgres");
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (PQping(connection.c_str()) == PQPING_OK) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// Waiting for the exit matters: a following Start needs the port and the data folder released.
// Resetting `_pid` makes a second call do nothing, as when the destructor follows an explicit
// Stop.
void PostgresCluster::Stop() {
    if (_pid > 0) {
        kill(_pid, SIGINT);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

PostgresCluster::~PostgresCluster() {
    Stop();
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

// Names count up as t1, t2 and so on within the cluster. The databases are not dropped one by one;
// they go with the folder.
std::string PostgresCluster::NewDatabase() {
    const std::string name = "t" + std::to_string(++_databases);
    PGconn* admin = PQconnectdb(AdminConnection(_port, "postgres").c_str());
    PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
    PQfinish(admin);
    return AdminConnection(_port, name);
}

} // namespace backup::testing
