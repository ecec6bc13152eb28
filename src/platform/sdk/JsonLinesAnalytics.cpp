/*
 * Turns events into single JSON lines that go two ways: into a file that is trimmed when it grows,
 * and, when an upload address is set, into _waiting, from which batches are posted to a server.
 * Callers build the text and queue jobs; event lines and requests are worked on _queue, and _mutex
 * guards _waiting and the two upload flags. Until SetUploadAllowed is called, events gather
 * unsent; permission starts the sending, while refusal empties the list and stops the gathering.
 * Flush queues a last send and waits for it.
 */
#include "platform/sdk/JsonLinesAnalytics.h"

#include "engine/core/Log.h"
#include "platform/sdk/MainThreadCalls.h"
#include "platform/sdk/ServicesProtocol.h"
#include "platform/sdk/ServicesRequest.h"
#include "platform/storage/ServerFileProtocol.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace platform {
namespace {

constexpr const char* TAG = "Analytics";

// gmtime_r fills the local struct, so threads share no static buffer. The result has 20
// characters, which fit the 32 bytes with their terminator.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool IsInstallId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Keeps the newer half of the file's lines once it has grown past the cap.
void TrimOldest(const std::filesystem::path& path, std::size_t cap) {
    std::error_code error;
    // On failure file_size returns the largest possible value, which is over the cap, so the error
    // test after it is what stops the trim.
    if (std::filesystem::file_size(path, error) <= cap || error) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::move(line));
    }
    in.close();
    std::size_t kept = 0;
    std::size_t first = lines.size();
    // Walks back from the newest line, counting one byte for the newline that getline removed.
    // With a cap of 524288 and lines of 99 characters, each costs 100 bytes and 2621 lines are
    // kept. Stopping at half the cap leaves room for many appends before the next rewrite.
    while (first > 0 && kept + lines[first - 1].size() + 1 <= cap / 2) {
        kept += lines[--first].size() + 1;
    }
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (std::size_t i = first; i < lines.size(); ++i) {
            out << lines[i] << '\n';
        }
        if (!out.flush()) {
            return;
        }
    }
    std::filesystem::rename(part, path, error);
}

} // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        break;
    }
    return "UnavailableOther";
}

// _installId is made from the member _folder, not from the moved-out parameter, which works
// because _folder is declared first.
JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path folder, std::string uploadUrl)
    : _folder(std::move(folder)), _uploadUrl(std::move(uploadUrl)), _installId(InstallId(_folder)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    Flush();
}

std::string JsonLinesAnalytics::InstallId(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / INSTALL_ID_FILE;
    std::string id;
    std::ifstream(path) >> id;
    // A missing, shortened or edited file fails the test for 32 lowercase hex digits, and a new id
    // replaces it.
    if (IsInstallId(id)) {
        return id;
    }
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 15);
    id.clear();
    for (int i = 0; i < 32; ++i) {
        id += "0123456789abcdef"[digit(entropy)];
    }
    std::ofstream(path, std::ios::trunc) << id << '\n';
    return id;
}

void JsonLinesAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    std::error_code error;
    const bool writable = std::filesystem::is_directory(_folder, error);
    PostToMainThread([done = std::move(done), writable] {
        done(writable ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
    });
}

void JsonLinesAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const AnalyticsParameter& parameter : parameters) {
        // Each value keeps its own JSON type; a repeated parameter name overwrites the earlier
        // value.
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    nlohmann::json event = {{"time", UtcNow()}, {"name", name}, {"params", params}};
    // Invalid UTF-8 is replaced, since the default handler would throw. Without indentation the
    // text has no line break, as dump escapes those inside strings, so one event stays one line.
    Append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Goes to the file only: it bypasses _waiting, so no batch carries it.
void JsonLinesAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    nlohmann::json line = {{"time", UtcNow()}, {"userProperty", name}, {"value", value}};
    const std::filesystem::path path = _folder / EVENTS_FILE;
    _queue.Post([path, text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)](
                    const std::atomic<bool>&) { std::ofstream(path, std::ios::app) << text << '\n'; });
}

void JsonLinesAnalytics::GetAppInstanceId(std::function<void(std::string)> done) {
    PostToMainThread([done = std::move(done), id = _installId] { done(id); });
}

void JsonLinesAnalytics::SetUploadAllowed(bool allowed) {
    {
        std::lock_guard lock(_mutex);
        _uploadAllowed = allowed;
        // Events logged before a refusal stay on the device.
        if (!allowed) {
            _waiting.clear();
        }
        // Not the same as _uploadAllowed being false: before any decision both flags are false,
        // and Append still collects events for a later permission.
        _uploadRefused = !allowed;
    }
    if (allowed) {
        _queue.Post([this](const std::atomic<bool>& stopping) { SendWaiting(stopping); });
    }
}

void JsonLinesAnalytics::Append(std::string line) {
    bool batchDue = false;
    {
        std::lock_guard lock(_mutex);
        if (!_uploadUrl.empty() && !_uploadRefused) {
            _waiting.push_back(line);
            // At or above, not equal: after a failed send of 20 events, the 21st asks for another
            // attempt.
            batchDue = _uploadAllowed && _waiting.size() >= BATCH_EVENTS;
        }
    }
    const std::filesystem::path path = _folder / EVENTS_FILE;
    _queue.Post([path, line = std::move(line)](const std::atomic<bool>&) {
        {
            std::ofstream file(path, std::ios::app | std::ios::binary);
            file << line << '\n';
        }
        // The inner block has closed the stream, so the measured size includes this line.
        TrimOldest(path, MAX_FILE_BYTES);
    });
    if (batchDue) {
        _queue.Post([this](const std::atomic<bool>& stopping) { SendWaiting(stopping); });
    }
}

void JsonLinesAnalytics::Flush() {
    _queue.Post([this](const std::atomic<bool>& stopping) { SendWaiting(stopping); });
    _queue.Drain();
}

void JsonLinesAnalytics::SendWaiting(const std::atomic<bool>& stopping) {
    for (;;) {
        std::vector<std::string> batch;
        {
            std::lock_guard lock(_mutex);
            if (!_uploadAllowed || _uploadUrl.empty() || _waiting.empty()) {
                return;
            }
            const std::size_t count = std::min(_waiting.size(), services::MAX_BATCH_EVENTS);
            // Copied, not removed, so a failed request loses nothing. The lock is released before
            // the request, so logging does not wait on the network.
            batch.assign(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(count));
        }
        nlohmann::json events = nlohmann::json::array();
        for (const std::string& line : batch) {
            // The lines came from dump, so they parse; adding them unparsed would send strings
            // instead of objects.
            events.push_back(nlohmann::json::parse(line));
        }
        HttpRequest request = services::ServerGet(_uploadUrl, services::ANALYTICS_PATH, 4096);
        request.method = "POST";
        request.contentType = "application/json";
        request.body = nlohmann::json{{"installId", _installId}, {"events", events}}.dump();
        HttpResponse response = PerformHttp(request, &stopping);
        if (!response.completed || response.status < 200 || response.status >= 300) {
            // The events wait for the next batch; the log says why once per failed attempt.
            engine::Log::Warning(
                TAG, "an analytics batch was not taken: " +
                         (response.completed ? "status " + std::to_string(response.status) : response.error));
            return;
        }
        std::lock_guard lock(_mutex);
        // Only events still waiting are removed: a refusal meanwhile may have emptied the list.
        const std::size_t sent = std::min(batch.size(), _waiting.size());
        _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(sent));
    }
}

} // namespace platform
