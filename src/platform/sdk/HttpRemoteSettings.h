#pragma once

#include "platform/sdk/BackgroundQueue.h"
#include "platform/sdk/RemoteSettings.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

/// Remote settings from the project's server (GET <remoteSettingsUrl>remoteSettings.json). The last good
/// answer is kept in the data folder: a fetch that fails answers with it as Cached, or with nothing as
/// Default. The network and the file are worked on a thread of its own.
class HttpRemoteSettings final : public RemoteSettingsService {
public:
    static constexpr std::string_view CACHE_FILE = "remote_settings.json";

    /// `baseUrl` empty: every fetch answers from the cache without asking.
    HttpRemoteSettings(std::string baseUrl, std::filesystem::path folder);

    void SetCustomUserId(const std::string& id) override { _userId = id; }
    void SetEnvironmentId(const std::string& id) override { _environmentId = id; }
    void Fetch(const std::map<std::string, std::string>& userAttributes,
               const std::map<std::string, std::string>& appAttributes, FetchCompleted completed) override;

    /// The configuration in `text` (a JSON object of numbers, strings and booleans; other values are
    /// left out), or nothing when it is not such an object or larger than the protocol allows.
    [[nodiscard]] static std::optional<std::map<std::string, RemoteValue>> Parse(std::string_view text);
    /// Blocks until a fetch in flight has answered (tests).
    void Drain() { _queue.Drain(); }

private:
    std::string _baseUrl;
    std::filesystem::path _cacheFile;
    std::string _userId;
    std::string _environmentId;
    BackgroundQueue _queue;
};

} // namespace platform
