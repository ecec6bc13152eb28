/*
 * Loads a JSON settings file once, checks it, and answers GET requests from the text kept in
 * memory. All the checking happens in Load, so Handle sends _json as it is, and an edit to the
 * file shows only after another Load.
 */
#include "RemoteSettings.h"

#include "ErrorAnswer.h"
#include "platform/sdk/ServicesProtocol.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace backup {

std::optional<RemoteSettings> RemoteSettings::Load(const std::filesystem::path& file, std::string& error) {
    constexpr std::size_t CAP = platform::services::MAX_REMOTE_SETTINGS_BYTES;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the remote settings " + file.string();
        return std::nullopt;
    }
    // One byte more than the cap is asked for: a file of exactly CAP bytes passes, while a longer
    // one fills the buffer and is refused without being read whole.
    std::string bytes(CAP + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > CAP) {
        error = "the remote settings " + file.string() + " are larger than " + std::to_string(CAP) + " bytes";
        return std::nullopt;
    }
    // With exceptions off, bad syntax gives a discarded value, which is_object() rejects just as
    // it does an array.
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object()) {
        error = "the remote settings " + file.string() + " are not one JSON object";
        return std::nullopt;
    }
    for (const auto& [name, value] : json.items()) {
        if (!value.is_number() && !value.is_string() && !value.is_boolean()) {
            error = "the remote setting \"" + name + "\" in " + file.string() +
                    " is not a number, a string or a boolean";
            return std::nullopt;
        }
    }
    return RemoteSettings(json.dump());
}

void RemoteSettings::Handle(const httplib::Request& request, httplib::Response& response) const {
    if (request.method != "GET") {
        return Refuse(response, 405, platform::server_file::BAD_REQUEST);
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_content(_json, "application/json");
}

} // namespace backup
