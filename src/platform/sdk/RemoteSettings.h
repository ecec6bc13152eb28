#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

/// Where the configuration of a fetch answer came from.
enum class ConfigOrigin { Default, Cached, Remote };

/// One value of the remote settings.
using RemoteValue = std::variant<bool, double, std::string>;

/// A fetch's answer: its origin and the configuration in force after it.
struct RemoteSettingsResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
    std::map<std::string, RemoteValue> values;
    /// Why nothing came from the server (empty when it answered).
    std::string error;

    /// The integer `key`, or `fallback` when it is absent or not a whole number in int range.
    [[nodiscard]] int GetInt(const std::string& key, int fallback) const;
    /// The boolean `key`, or nothing.
    [[nodiscard]] std::optional<bool> GetBool(const std::string& key) const;
};

/// The platform's remote settings service. Fetch answers on the main thread (PostToMainThread).
class RemoteSettingsService {
public:
    using FetchCompleted = std::function<void(const RemoteSettingsResponse&)>;
    virtual ~RemoteSettingsService() = default;

    virtual void SetCustomUserId(const std::string& id) = 0;
    virtual void SetEnvironmentId(const std::string& id) = 0;
    /// Fetches once with the given user and app attributes (records that may be empty) and calls
    /// `completed` with the answer, also when the server could not be reached.
    virtual void Fetch(const std::map<std::string, std::string>& userAttributes,
                       const std::map<std::string, std::string>& appAttributes, FetchCompleted completed) = 0;
};

} // namespace platform
