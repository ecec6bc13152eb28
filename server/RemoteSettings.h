#pragma once

#include <filesystem>
#include <httplib.h>
#include <optional>
#include <string>

namespace backup {

/// The remote settings the app fetches: one JSON object of setting names and values (numbers, strings,
/// booleans), read from a file once at start and served as it was read.
class RemoteSettings {
public:
    /// Reads and checks `file`; nothing and an error text when it is missing, larger than
    /// MAX_REMOTE_SETTINGS_BYTES or not such an object.
    [[nodiscard]] static std::optional<RemoteSettings> Load(const std::filesystem::path& file,
                                                            std::string& error);

    /// GET answers the object; any other method 405.
    void Handle(const httplib::Request& request, httplib::Response& response) const;

private:
    explicit RemoteSettings(std::string json) : _json(std::move(json)) {}

    std::string _json;
};

} // namespace backup
