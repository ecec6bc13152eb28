/*
 * Gets named settings from a server as JSON and keeps the last usable answer in a file for when
 * the server gives nothing usable. Fetch does this in one job on _queue: a body that passes Parse
 * is cached as received, and otherwise the cached text goes through Parse instead. The outcome is
 * handed to the main thread, where GetInt and GetBool read it and tolerate absent or mistyped
 * values.
 */
#include "platform/sdk/HttpRemoteSettings.h"

#include "engine/core/Log.h"
#include "platform/sdk/MainThreadCalls.h"
#include "platform/sdk/ServicesProtocol.h"
#include "platform/sdk/ServicesRequest.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {
namespace {

constexpr const char* TAG = "RemoteSettings";

// The size is checked first so that an oversized file is not loaded. A missing file sets the error
// code and gives nothing, which is the normal case before the first good fetch.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > services::MAX_REMOTE_SETTINGS_BYTES) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return file ? std::optional(text.str()) : std::nullopt;
}

void WriteFileWhole(const std::filesystem::path& path, const std::string& text) {
    // Written beside and renamed over, so that a cut write never leaves half a cache.
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushing pushes the buffered text out, so a full disk shows here, before the rename, and
        // the earlier cache stays in place.
        if (!file.flush()) {
            engine::Log::Warning(TAG, "cannot write the cached remote settings");
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
}

} // namespace

int RemoteSettingsResponse::GetInt(const std::string& key, int fallback) const {
    auto found = values.find(key);
    if (found == values.end()) {
        return fallback;
    }
    const double* number = std::get_if<double>(&found->second);
    // JSON numbers are held as double, so 3.0 gives 3 while 2.5 and 3000000000 give the fallback.
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (number == nullptr || std::floor(*number) != *number ||
        *number < static_cast<double>(std::numeric_limits<int>::min()) ||
        *number > static_cast<double>(std::numeric_limits<int>::max())) {
        return fallback;
    }
    return static_cast<int>(*number);
}

std::optional<bool> RemoteSettingsResponse::GetBool(const std::string& key) const {
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<bool>(found->second)) {
        return std::nullopt;
    }
    return std::get<bool>(found->second);
}

HttpRemoteSettings::HttpRemoteSettings(std::string baseUrl, std::filesystem::path folder)
    : _baseUrl(std::move(baseUrl)), _cacheFile(folder / CACHE_FILE) {}

std::optional<std::map<std::string, RemoteValue>> HttpRemoteSettings::Parse(std::string_view text) {
    if (text.size() > services::MAX_REMOTE_SETTINGS_BYTES) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, RemoteValue> values;
    for (const auto& [key, value] : root.items()) {
        if (value.is_boolean()) {
            values[key] = value.get<bool>();
        } else if (value.is_number()) {
            values[key] = value.get<double>();
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        }
    }
    return values;
}

void HttpRemoteSettings::Fetch(const std::map<std::string, std::string>&,
                               const std::map<std::string, std::string>&, FetchCompleted completed) {
    // _queue is the last member, so it is destroyed before the address and path that this job
    // reads through `this`.
    _queue.Post([this, completed = std::move(completed)](const std::atomic<bool>& stopping) {
        RemoteSettingsResponse response;
        services::Fetched fetched{std::nullopt, "no remote settings address"};
        if (!_baseUrl.empty()) {
            fetched = services::FetchBody(services::ServerGet(_baseUrl, services::REMOTE_SETTINGS_PATH,
                                                              services::MAX_REMOTE_SETTINGS_BYTES),
                                          &stopping);
        }
        std::optional<std::map<std::string, RemoteValue>> values;
        if (fetched.body) {
            values = Parse(*fetched.body);
            if (values) {
                response.origin = ConfigOrigin::Remote;
                // Only text that parsed replaces the cache, so a broken answer cannot push out the
                // last good one.
                WriteFileWhole(_cacheFile, *fetched.body);
            } else {
                fetched.error = "the server's remote settings are not a JSON object";
            }
        }
        // Covers a missing address, a failed request and an unusable body alike. The error stays
        // set even when the cache supplies the values.
        if (!values) {
            response.error = fetched.error;
            if (auto cached = ReadSmallFile(_cacheFile)) {
                values = Parse(*cached);
                response.origin = values ? ConfigOrigin::Cached : ConfigOrigin::Default;
            }
        }
        if (values) {
            response.values = std::move(*values);
        }
        PostToMainThread([completed, response = std::move(response)] { completed(response); });
    });
}

} // namespace platform
