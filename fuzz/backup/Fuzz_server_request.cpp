// Feeds arbitrary bytes to the backup server as one connection's worth of HTTP requests: httplib parses
// them and the service handles what it parsed, against a store in memory that knows one code,
// ABCDEF0123456789ABC, under the API key 0123456789ab. Analytics batches go into the same store. With
// NERILO_FUZZ_POSTGRES set to a connection string the store is that PostgreSQL database instead.
#include "AnalyticsEndpoint.h"
#include "BackupServer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class MemoryStream : public httplib::Stream {
public:
    MemoryStream(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    bool is_readable() const override { return _offset < _size; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t count = std::min(size, _size - _offset);
        std::memcpy(ptr, _data + _offset, count);
        _offset += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char*, std::size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8443;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _offset = 0;
};

class FuzzServer : public httplib::Server {
public:
    explicit FuzzServer(backup::BackupService& service) {
        backup::BackupServer::Route(*this, service);
        set_payload_max_length(platform::server_file::MAX_FILE_BYTES + 4096);
    }
    void Serve(httplib::Stream& stream) {
        bool closed = false;
        // A connection carries requests until the input runs out, as keep-alive would.
        for (int request = 0; request < 4 && stream.is_readable() && !closed; ++request) {
            process_request(stream, false, closed, [](httplib::Request& r) { r.remote_addr = "127.0.0.1"; });
        }
    }
};

struct World {
    World() {
        std::string error;
        const char* postgres = std::getenv("NERILO_FUZZ_POSTGRES");
        store = backup::BackupStore::Open(postgres != nullptr ? postgres : ":memory:", error);
        if (!store) {
            std::fprintf(stderr, "cannot open the store: %s\n", error.c_str());
            std::abort();
        }
        backup::ServiceSettings settings;
        settings.apiKey = "0123456789ab";
        settings.hashCost = {.operations = 1, .memoryBytes = 8 * 1024};
        settings.perAddress = {.perMinute = 1e12, .burst = 1e12};
        settings.perUser = {.perMinute = 1e12, .burst = 1e12};
        settings.hashThreads = 1;
        service = std::make_unique<backup::BackupService>(settings, *store);
        const auto hash = backup::HashPassword("0123456789ABC", settings.hashCost);
        (void)store->AddUser("ABCDEF", *hash);
        analytics = std::make_unique<backup::AnalyticsEndpoint>(*store);
        service->Mount("/analytics", [this](const auto& q, auto& a) { analytics->Handle(q, a); });
        server = std::make_unique<FuzzServer>(*service);
    }
    std::unique_ptr<backup::BackupStore> store;
    std::unique_ptr<backup::BackupService> service;
    std::unique_ptr<backup::AnalyticsEndpoint> analytics;
    std::unique_ptr<FuzzServer> server;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh store now and then, so that the files the inputs upload do not pile up in memory.
    constexpr int INPUTS_PER_WORLD = 5000;
    static std::unique_ptr<World> world;
    static int inputs = 0;
    if (!world || ++inputs % INPUTS_PER_WORLD == 0) {
        world = std::make_unique<World>();
    }
    MemoryStream stream(data, size);
    world->server->Serve(stream);
    return 0;
}
