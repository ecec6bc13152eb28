// nerilo-backup-load: many clients back up and restore against a real nerilo-backup-server on loopback
// (started here, on SQLite or PostgreSQL) or against a running one (--target, e.g. HAProxy in front of
// several), optionally killing its own server with SIGKILL halfway and starting it again, optionally with
// slow connections held open beside them, and then checks that every upload the server confirmed is
// still there, byte for byte, under its own code.
#include "platform/net/HttpClient.h"
#include "platform/storage/ServerFileProtocol.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr const char* API_KEY = "0123456789ab";

struct Settings {
    std::string serverProgram = NERILO_BACKUP_SERVER;
    int clients = 500;
    double seconds = 60.0;
    double killAt = 0.0;
    int port = 18443;
    std::string data;
    /// A connection-string file: the started server keeps its store on PostgreSQL instead of SQLite.
    std::string postgres;
    /// Set: no server is started, the clients speak to this base address.
    std::string target;
    std::string caFile;
    /// Seconds from the start [from, to] in which failures are expected (a fault made from outside).
    std::vector<std::pair<double, double>> faultWindows;
    int perAddress = 0;
    int slow = 0;
    int slowAddresses = 1;
    double slowEvery = 3.0;
};

class ServerProcess {
public:
    ServerProcess(const Settings& settings, fs::path folder)
        : _settings(settings), _folder(std::move(folder)) {}
    ~ServerProcess() { Stop(SIGTERM); }

    bool Start() {
        _pid = fork();
        if (_pid == 0) {
            const std::string data = (_folder / "store").string();
            const std::string key = (_folder / "key").string();
            const std::string listen = "127.0.0.1:" + std::to_string(_settings.port);
            const std::string log = (_folder / "server.log").string();
            if (std::freopen(log.c_str(), "a", stdout) == nullptr) {
                _exit(126);
            }
            const char* program = _settings.serverProgram.c_str();
            const bool postgres = !_settings.postgres.empty();
            // Normal clients all come from 127.0.0.1: by default their address may hold a few connections
            // per client (a closed one is counted until the server has seen it close).
            const std::string perAddress =
                std::to_string(_settings.perAddress > 0 ? _settings.perAddress : 4 * _settings.clients + 100);
            execl(program, program, postgres ? "--postgres" : "--data",
                  postgres ? _settings.postgres.c_str() : data.c_str(), "--listen", listen.c_str(),
                  "--api-key-file", key.c_str(), "--threads", "600", "--address-rate", "1e9",
                  "--address-burst", "1e9", "--user-rate", "1e9", "--user-burst", "1e9",
                  "--max-connections-per-address", perAddress.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int attempt = 0; attempt < 200; ++attempt) {
            platform::HttpRequest probe;
            probe.url = "http://127.0.0.1:" + std::to_string(_settings.port) + "/";
            probe.timeoutSeconds = 1.0;
            if (platform::PerformHttp(probe).completed) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Stop(int signal) {
        if (_pid > 0) {
            kill(_pid, signal);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }

private:
    // Held by reference, so the settings have to outlive this object; main declares them first.
    const Settings& _settings;
    fs::path _folder;
    pid_t _pid = -1;
};

struct Sample {
    double milliseconds;
    bool upload;
};

// What one client knows of its backup: the last upload the server confirmed, and the uploads after it
// whose answer never came (the server may or may not have committed each of them).
struct ClientState {
    std::string code;
    std::string confirmed;
    std::vector<std::string> unconfirmed;

    // What the server may hold now: the confirmed upload or one that was sent after it.
    [[nodiscard]] bool MayHold(const std::string& bytes) const {
        return bytes == confirmed ||
               std::find(unconfirmed.begin(), unconfirmed.end(), bytes) != unconfirmed.end();
    }
};

struct Totals {
    std::atomic<long> requests{0};
    std::atomic<long> failures{0};
    std::atomic<long> mixedUp{0};
    std::atomic<bool> serverDown{false};
    std::atomic<long> failuresWhileDown{0};
    std::atomic<long> noAnswer{0};
    std::atomic<long> busy{0};
    std::atomic<long> failuresInWindows{0};
    std::atomic<long> slowRefused{0};
    std::atomic<long> slowConnections{0};
    // Failures outside the fault windows by second of the run and status (0: no answer).
    std::mutex failedMutex;
    std::map<std::pair<int, int>, long> failedOutside;
};

std::string BaseUrl(const Settings& settings) {
    return settings.target.empty() ? "http://127.0.0.1:" + std::to_string(settings.port) + "/"
                                   : settings.target;
}

bool InFaultWindow(const Settings& settings, double seconds) {
    return std::any_of(settings.faultWindows.begin(), settings.faultWindows.end(), [&](const auto& window) {
        return seconds >= window.first && seconds <= window.second;
    });
}

platform::HttpRequest Request(const Settings& settings, const std::string& method, const std::string& path) {
    platform::HttpRequest request;
    request.method = method;
    request.url = platform::JoinUrl(BaseUrl(settings), path);
    request.caFile = settings.caFile;
    request.secretHeaders.emplace_back(std::string(platform::server_file::API_KEY_HEADER),
                                       platform::Secret(API_KEY));
    request.timeoutSeconds = 30.0;
    return request;
}

platform::HttpRequest FileRequest(const Settings& settings, const std::string& method,
                                  const ClientState& state) {
    platform::HttpRequest request = Request(settings, method, "/serverFile.php?file=nerilo_save.db");
    // The code is both login and password: "abcdef1234" gives the user name "abcdef" and the
    // password "1234". It needs at least six characters, because `substr(6)` throws on a shorter
    // text.
    request.userName = state.code.substr(0, 6);
    request.password = platform::Secret(state.code.substr(6));
    return request;
}

void RunClient(const Settings& settings, int index, Clock::time_point begin, Clock::time_point end,
               ClientState& state, Totals& totals, std::vector<Sample>& samples) {
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
    auto timed = [&](const platform::HttpRequest& request, bool upload) {
        const auto start = Clock::now();

        platform::HttpResponse response = platform::PerformHttp(request);
        samples.push_back({std::chrono::duration<double, std::milli>(Clock::now() - start).count(), upload});
        ++totals.requests;
        // A failure belongs to a fault window by when it failed: a request in flight when the fault came
        // is one of its victims.
        const double since = std::chrono::duration<double>(Clock::now() - begin).count();
        const bool ok = response.completed && response.status == 200;
        if (!ok) {
            ++totals.failures;
            ++(response.completed ? totals.busy : totals.noAnswer);
            if (totals.serverDown) {
                ++totals.failuresWhileDown;
            }
            // A client that was refused or got no answer waits a second, as a person retrying would.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (InFaultWindow(settings, since)) {
                ++totals.failuresInWindows;
            } else {
                std::lock_guard lock(totals.failedMutex);
                ++totals.failedOutside[{static_cast<int>(since), response.completed ? response.status : 0}];
            }
        }
        return std::pair{ok, std::move(response)};
    };
    while (state.code.empty() && Clock::now() < end) {
        auto [ok, response] = timed(Request(settings, "GET", "/uniqueId.php"), false);
        if (ok) {
            state.code = response.body;
        }
    }
    // A client that could not get a code keeps trying (above) until the end; it has nothing to check.
    for (long version = 0; Clock::now() < end; ++version) {
        std::string file = "client " + std::to_string(index) + " version " + std::to_string(version) + "\n";
        file.resize(2048 + random() % 6144, static_cast<char>('a' + random() % 26));
        platform::HttpRequest upload = FileRequest(settings, "PUT", state);
        upload.body = file;
        if (timed(upload, true).first) {
            state.confirmed = file;
            state.unconfirmed.clear();
        } else {
            state.unconfirmed.push_back(file);
        }
        auto [ok, response] = timed(FileRequest(settings, "GET", state), false);
        if (ok && !state.MayHold(response.body)) {
            ++totals.mixedUp;
        }
    }
}

// Slow connections to 127.0.0.1:port from `addresses` loopback addresses (127.0.1.x), each sending one
// byte of a request head every `every` seconds and opening again when the server closes it, until the end.
void RunSlowClients(const Settings& settings, int port, Clock::time_point end, Totals& totals) {
    struct Slow {
        int fd = -1;
        std::string from;
        std::size_t sent = 0;
    };
    const std::string head =
        "GET /uniqueId.php HTTP/1.1\r\nHost: slow\r\nX-Padding: " + std::string(100000, 'a');
    std::vector<Slow> slow(static_cast<std::size_t>(settings.slow));
    for (std::size_t i = 0; i < slow.size(); ++i) {
        slow[i].from = "127.0.1." +
                       std::to_string(1 + i % static_cast<std::size_t>(std::max(1, settings.slowAddresses)));
    }
    auto open = [&](Slow& one) {
        one.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, one.from.c_str(), &local.sin_addr);
        bind(one.fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        (void)connect(one.fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
        one.sent = 0;
        ++totals.slowConnections;
    };
    for (Slow& one : slow) {
        open(one);
    }
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settings.slowEvery));
        for (Slow& one : slow) {
            char answer[256];
            const ssize_t got = recv(one.fd, answer, sizeof answer, MSG_DONTWAIT);
            const bool closed =
                got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
            if (got > 0 || closed) {
                // Answered (a refusal or a time-out) or closed: the slow client comes back at once.
                ++totals.slowRefused;
                close(one.fd);
                open(one);
                continue;
            }
            if (send(one.fd, head.data() + one.sent % head.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                ++one.sent;
            }
        }
    }
    for (Slow& one : slow) {
        close(one.fd);
    }
}

// Picks the value at the rounded-down rank without sorting everything: for 200 values and 0.99 the
// index is 0.99 * 199 = 197.01, so 197. A fraction of 1.0 gives the maximum. The vector is
// reordered but keeps its values, so repeated calls on it are fine.
double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    CLI::App app{"nerilo-backup-load: a load test of nerilo-backup-server on loopback"};
    app.add_option("--server", settings.serverProgram, "the server program")->capture_default_str();
    app.add_option("--clients", settings.clients, "clients at once")->capture_default_str();
    app.add_option("--seconds", settings.seconds, "length of the load")->capture_default_str();
    app.add_option("--kill-at", settings.killAt,
                   "seconds into the load to SIGKILL and restart the server (0: never)");
    app.add_option("--port", settings.port, "loopback port")->capture_default_str();
    app.add_option("--data", settings.data,
                   "folder for the server's store (default: a new temporary folder)");
    app.add_option("--postgres", settings.postgres,
                   "file with the PostgreSQL connection string: the started server's store is there");
    app.add_option("--target", settings.target,
                   "base address of a running server (or load balancer); none is started then");
    app.add_option("--ca-file", settings.caFile, "PEM certificates to trust for an https --target");
    std::vector<std::string> windows;
    app.add_option("--fault-window", windows,
                   "FROM-TO seconds in which failures are expected (a fault made from outside); repeatable");
    app.add_option("--per-address", settings.perAddress,
                   "connections of one address the started server allows (default: 4 per client + 100)");
    app.add_option("--slow", settings.slow, "slow connections held open beside the clients");
    app.add_option("--slow-addresses", settings.slowAddresses,
                   "loopback addresses (127.0.1.x) the slow connections come from")
        ->capture_default_str();
    app.add_option("--slow-every", settings.slowEvery, "seconds between the bytes of a slow connection")
        ->capture_default_str();
    int slowPort = 0;
    app.add_option("--slow-port", slowPort,
                   "loopback port the slow connections go to (default: the server's)");
    CLI11_PARSE(app, argc, argv);
    for (const std::string& window : windows) {
        const std::size_t dash = window.find('-');
        if (dash == std::string::npos) {
            std::cerr << "--fault-window takes FROM-TO, for example 20-26\n";
            return 2;
        }
        settings.faultWindows.emplace_back(std::stod(window.substr(0, dash)),
                                           std::stod(window.substr(dash + 1)));
    }

    fs::path folder = settings.data;
    if (folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "nerilo-load-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "cannot make a temporary folder\n";
            return 2;
        }
        folder = pattern;
    }
    fs::create_directories(folder);
    std::ofstream(folder / "key") << API_KEY << "\n";
    std::signal(SIGPIPE, SIG_IGN);

    ServerProcess server(settings, folder);
    if (settings.target.empty() && !server.Start()) {
        std::cerr << "the server did not start; see " << (folder / "server.log") << "\n";
        return 2;
    }
    Totals totals;
    std::vector<ClientState> states(static_cast<std::size_t>(settings.clients));
    std::vector<std::vector<Sample>> samples(states.size());
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    std::vector<std::thread> threads;
    if (settings.slow > 0) {
        threads.emplace_back(RunSlowClients, std::cref(settings), slowPort != 0 ? slowPort : settings.port,
                             end, std::ref(totals));
        // The slow connections are in place before the clients start.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        threads.emplace_back(RunClient, std::cref(settings), static_cast<int>(i), start, end,
                             std::ref(states[i]), std::ref(totals), std::ref(samples[i]));
    }
    if (settings.killAt > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settings.killAt));
        totals.serverDown = true;
        server.Stop(SIGKILL);
        std::cout << "killed the server with SIGKILL at " << settings.killAt << " s\n";
        if (!server.Start()) {
            std::cerr << "the server did not start again\n";
            return 2;
        }
        totals.serverDown = false;
        std::cout << "started it again\n";
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    // Every confirmed upload must still be there (or the one in flight after it, if the server took it).
    long lost = 0;
    long checked = 0;
    for (const ClientState& state : states) {
        if (state.code.empty() || (state.confirmed.empty() && state.unconfirmed.empty())) {
            continue;
        }
        // A busy or unreachable server is asked again: lost means it answered without the backup.
        platform::HttpResponse response;
        for (int attempt = 0; attempt < 5; ++attempt) {
            response = platform::PerformHttp(FileRequest(settings, "GET", state));
            if (response.completed && response.status != 503 && response.status != 502 &&
                response.status != 504) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        ++checked;
        const bool kept = response.completed && response.status == 200 && state.MayHold(response.body);
        const bool nothingConfirmed = state.confirmed.empty() && response.completed && response.status == 404;
        if (!kept && !nothingConfirmed) {
            ++lost;
        }
    }

    std::vector<double> all;
    std::vector<double> uploads;
    for (const auto& list : samples) {
        for (const Sample& sample : list) {
            all.push_back(sample.milliseconds);
            if (sample.upload) {
                uploads.push_back(sample.milliseconds);
            }
        }
    }
    std::printf(
        "clients %d, %.1f s, requests %ld (%.0f per second), failed %ld (%ld while the server was down)\n",
        settings.clients, elapsed, totals.requests.load(), static_cast<double>(totals.requests) / elapsed,
        totals.failures.load(), totals.failuresWhileDown.load());
    std::printf(
        "failed requests: %ld without an answer (time-out or no connection), %ld answered with an error\n",
        totals.noAnswer.load(), totals.busy.load());
    std::printf("latency ms: p50 %.1f, p90 %.1f, p99 %.1f, max %.1f; uploads p50 %.1f, p99 %.1f\n",
                Percentile(all, 0.5), Percentile(all, 0.9), Percentile(all, 0.99), Percentile(all, 1.0),
                Percentile(uploads, 0.5), Percentile(uploads, 0.99));
    std::printf("mixed-up downloads %ld; backups checked at the end %ld, lost %ld\n", totals.mixedUp.load(),
                checked, lost);
    if (totals.failures > 0) {
        std::printf("failed in the fault windows %ld, outside them %ld\n", totals.failuresInWindows.load(),
                    totals.failures.load() - totals.failuresInWindows.load());
    }
    for (const auto& [when, count] : totals.failedOutside) {
        std::printf("  failed outside the fault windows: second %d, status %d: %ld\n", when.first,
                    when.second, count);
    }
    if (settings.slow > 0) {
        std::printf(
            "slow connections %d from %d addresses: opened %ld, answered or closed by the server %ld\n",
            settings.slow, settings.slowAddresses, totals.slowConnections.load(), totals.slowRefused.load());
    }
    if (settings.data.empty()) {
        server.Stop(SIGTERM);
        fs::remove_all(folder);
    }
    const bool clean = totals.mixedUp == 0 && lost == 0 &&
                       (settings.killAt > 0.0 || totals.failures == totals.failuresInWindows);
    return clean ? 0 : 1;
}
