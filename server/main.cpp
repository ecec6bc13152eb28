// nerilo-backup-server: issues transfer codes and keeps the backed-up save files; serves the app's remote
// settings and house ads and keeps its analytics batches.
#include "AnalyticsEndpoint.h"
#include "BackupServer.h"
#include "HouseAds.h"
#include "Manual.h"
#include "PostgresStore.h"
#include "RemoteSettings.h"
#include "SqliteStore.h"
#include "platform/sdk/ServicesProtocol.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <pthread.h>

namespace {

// The first line of `path` without trailing blanks; an error text when there is none.
std::optional<std::string> ReadFirstLine(const std::string& path, const std::string& what,
                                         std::string& line) {
    // An empty file still opens here; getline then leaves line empty, and the check below reports
    // it.
    std::ifstream file(path);
    if (!file) {
        return "cannot read " + what + " " + path;
    }
    std::getline(file, line);
    // A carriage return left by Windows line ends, or a blank typed after the key, would otherwise
    // become part of the value. Blanks at the front are kept.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
    if (line.empty()) {
        return what + " " + path + " holds nothing on its first line";
    }
    return std::nullopt;
}

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8443" gives host
// "::1" and port 8443. A missing colon or an empty host is refused. listen is written only when
// both parts are good, so an error leaves it as it was.
std::optional<std::string> SplitListen(const std::string& text, backup::ListenSettings& listen) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return "--listen takes HOST:PORT, for example 127.0.0.1:8443";
    }
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    int port = 0;
    try {
        std::size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        if (used != text.size() - colon - 1) {
            port = -1;
        }
    } catch (const std::exception&) {
        // An empty port and one too large for an int both throw. They become -1 as well, so a
        // single range check below reports each bad port with the same message.
        port = -1;
    }
    if (port < 0 || port > 65535) {
        return "the port of --listen must be a number from 0 to 65535";
    }
    listen.host = host;
    listen.port = port;
    return std::nullopt;
}

} // namespace

// Checks everything that can fail before the server listens: options, API key, store, remote
// settings, ads. A failure after parsing prints one line to stderr and returns 2; a stop by signal
// returns 0.
int main(int argc, char** argv) {
    CLI::App app{"nerilo-backup-server: issues transfer codes and keeps backed-up save files"};
    std::string dataFolder;
    std::string listenText = "127.0.0.1:8443";
    std::string apiKeyFile;
    backup::ListenSettings listen;
    backup::ServiceSettings service;
    // The option counts in KiB while the service counts in bytes. The default is converted here so
    // that the help shows it in the option's unit, and the result is converted back after parsing.
    std::size_t hashMemoryKiB = service.hashCost.memoryBytes / 1024;
    std::string remoteSettingsFile;
    std::string adsFolder;

    std::string postgresFile;
    backup::PostgresStore::Settings postgres;
    auto* data =
        app.add_option("--data", dataFolder, "folder of the SQLite store (backup.db); created when missing");
    auto* onPostgres = app.add_option(
        "--postgres", postgresFile,
        "file whose first line is the PostgreSQL connection string of the store (instead of --data)");
    // Giving both stores is a parse error. Giving neither is not, so that case is checked by hand
    // after parsing.
    data->excludes(onPostgres);
    app.add_option("--store-connections", postgres.connections, "PostgreSQL connections at most")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--listen", listenText, "HOST:PORT to listen on (port 0 picks a free one)")
        ->capture_default_str();
    app.add_option("--api-key-file", apiKeyFile, "file whose first line is the API key the app sends")
        ->required();
    app.add_option("--tls-cert", listen.certificateFile, "PEM certificate chain; HTTPS when given");
    app.add_option("--tls-key", listen.privateKeyFile, "PEM private key of the certificate");
    app.add_option("--threads", listen.threads, "requests worked on at once")->capture_default_str();
    app.add_option("--request-deadline", listen.readTimeoutSeconds,
                   "seconds a request may take to arrive whole, head and body")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
    app.add_option("--idle-timeout", listen.idleTimeoutSeconds,
                   "seconds a connection may wait for its next request")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
    app.add_option("--max-connections-per-address", listen.maxConnectionsPerAddress,
                   "connections of one address at once")
        ->capture_default_str();
    app.add_option("--max-connections", listen.maxConnections, "connections at once")->capture_default_str();
    app.add_option("--trusted-proxy", listen.trustedProxies,
                   "address of a load balancer whose X-Forwarded-For names the client (repeatable)");
    // The operator can lower the limit but not raise it above MAX_FILE_BYTES, and 0 is refused.
    app.add_option("--max-file-size", service.maxFileBytes, "largest file kept, in bytes")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, platform::server_file::MAX_FILE_BYTES));
    app.add_option("--address-rate", service.perAddress.perMinute, "requests per minute from one address")
        ->capture_default_str();
    app.add_option("--address-burst", service.perAddress.burst, "requests at once from one address")
        ->capture_default_str();
    app.add_option("--user-rate", service.perUser.perMinute, "requests per minute naming one transfer code")
        ->capture_default_str();
    app.add_option("--user-burst", service.perUser.burst, "requests at once naming one transfer code")
        ->capture_default_str();
    app.add_option("--hash-ops", service.hashCost.operations, "Argon2id passes per password hash")
        ->capture_default_str()
        ->check(CLI::Range(1ULL, 100ULL));
    app.add_option("--hash-memory", hashMemoryKiB, "Argon2id memory per password hash, in KiB")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{8}, std::size_t{1024 * 1024}));
    // Multiplies the memory of --hash-memory: 4 hashes at once with 65536 KiB each need 256 MiB.
    app.add_option("--hash-threads", service.hashThreads, "password hashes computed at once")
        ->capture_default_str();
    app.add_option("--remote-settings", remoteSettingsFile,
                   "JSON object served as the app's remote settings; none served when not given");
    app.add_option("--ads-dir", adsFolder,
                   "folder of the house ads (rewarded.json and its pictures); none served when not given");
    platform::AddManPageFlag(app, backup::ServerManual());
    // Returns from main by itself on a bad option or a request for help. The variables bound above
    // hold the user's values only from here on.
    CLI11_PARSE(app, argc, argv);

    service.hashCost.memoryBytes = hashMemoryKiB * 1024;
    // Both calls run, in this order, before the loop looks at either result. When both fail, only
    // the --listen error is printed.
    for (const auto& error :
         {SplitListen(listenText, listen), ReadFirstLine(apiKeyFile, "the API key file", service.apiKey)}) {
        if (error) {
            std::cerr << "nerilo-backup-server: " << *error << "\n";
            return 2;
        }
    }
    if (dataFolder.empty() && postgresFile.empty()) {
        std::cerr << "nerilo-backup-server: give the store: --data DIR (SQLite) or --postgres FILE\n";
        return 2;
    }
    std::string storeError;
    std::string storeName;
    // Declared ahead of the service, the analytics endpoint and the server, which work on *store,
    // so it is destroyed after them.
    std::unique_ptr<backup::BackupStore> store;
    if (!postgresFile.empty()) {
        std::string conninfo;
        if (auto error = ReadFirstLine(postgresFile, "the PostgreSQL connection file", conninfo)) {
            std::cerr << "nerilo-backup-server: " << *error << "\n";
            return 2;
        }
        store = backup::PostgresStore::Open(conninfo, storeError, postgres);
        // The startup line prints storeName, so it gets this fixed phrase and not the connection
        // string, which may hold a password.
        storeName = "on PostgreSQL";
    } else {
        std::error_code folderError;
        // A folder that already exists is no error. With the error_code form a failure is reported
        // below instead of thrown.
        std::filesystem::create_directories(dataFolder, folderError);
        if (folderError) {
            std::cerr << "nerilo-backup-server: cannot create " << dataFolder << ": " << folderError.message()
                      << "\n";
            return 2;
        }
        const std::filesystem::path storeFile = std::filesystem::path(dataFolder) / "backup.db";
        store = backup::SqliteStore::Open(storeFile, storeError);
        storeName = storeFile.string();
    }
    // Either Open reports failure as a null store, with the reason in storeError.
    if (!store) {
        std::cerr << "nerilo-backup-server: " << storeError << "\n";
        return 2;
    }

    namespace services = platform::services;
    std::optional<backup::RemoteSettings> remoteSettings;
    std::optional<backup::HouseAds> houseAds;
    std::string servicesError;
    // Without the option nothing is loaded and the optional stays empty, so its path is not
    // mounted later. A file that is given but cannot be loaded stops the start.
    if (!remoteSettingsFile.empty() &&
        !(remoteSettings = backup::RemoteSettings::Load(remoteSettingsFile, servicesError))) {
        std::cerr << "nerilo-backup-server: " << servicesError << "\n";
        return 2;
    }
    if (!adsFolder.empty() && !(houseAds = backup::HouseAds::Open(adsFolder, servicesError))) {
        std::cerr << "nerilo-backup-server: " << servicesError << "\n";
        return 2;
    }

    // Signals are taken by sigwait below, so every thread started from here on leaves them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits this mask, so the call must come before the server starts its threads.
    // On an unblocked thread either signal would end the process without server.Stop(). One that
    // arrives before sigwait stays pending and is taken there.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::mutex logMutex;
    backup::BackupService backupService(service, *store);
    // The handlers mounted here and below capture locals of main by reference, so those objects
    // must live as long as requests can arrive.
    if (remoteSettings) {
        backupService.Mount(
            "/" + std::string(services::REMOTE_SETTINGS_PATH),
            [&](const auto& request, auto& response) { remoteSettings->Handle(request, response); });
    }
    if (houseAds) {
        backupService.Mount(
            "/" + std::string(services::AD_FILES_PREFIX),
            [&](const auto& request, auto& response) { houseAds->Handle(request, response); });
    }
    // Mounted in every run, unlike the two above, and it shares the store with the backup service.
    // The server is declared later and so is destroyed before it.
    const backup::AnalyticsEndpoint analytics(*store);
    backupService.Mount("/" + std::string(services::ANALYTICS_PATH),
                        [&](const auto& request, auto& response) { analytics.Handle(request, response); });
    backup::BackupServer server(backupService, [&logMutex](const std::string& line) {
        // The lock keeps lines from different threads whole, and the flush makes each one appear
        // at once when stdout is a pipe or a file.
        std::lock_guard lock(logMutex);
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (auto error = server.Start(listen)) {
        std::cerr << "nerilo-backup-server: " << *error << "\n";
        return 2;
    }
    {
        // The server is already running and may be logging requests, so this line takes the same
        // lock.
        std::lock_guard lock(logMutex);
        const bool tls = !listen.certificateFile.empty();
        // The port comes from the server and not from listen, because with port 0 the real number
        // is known only after the start.
        std::fprintf(stdout, "nerilo-backup-server listening on %s://%s:%d/ with the store %s\n",
                     tls ? "https" : "http", listen.host.c_str(), server.port(), storeName.c_str());
        std::fflush(stdout);
    }
    int received = 0;
    // The main thread sleeps here while the server works. Which of the two signals came makes no
    // difference.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
