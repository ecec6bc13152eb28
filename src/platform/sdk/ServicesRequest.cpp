/*
 * Builds GET requests to the project's server from the build settings in force, and reduces each
 * answer to a body or an error text, so a caller tests one optional instead of transport and
 * status separately.
 */
#include "platform/sdk/ServicesRequest.h"

#include "platform/storage/ServerFileProtocol.h"

namespace platform::services {

HttpRequest ServerGet(const std::string& base, std::string_view path, std::size_t maxBytes) {
    const BuildSettings& settings = BuildSettings::Current();
    HttpRequest request;
    request.url = JoinUrl(base, std::string(path));
    request.secretHeaders.emplace_back(std::string(server_file::API_KEY_HEADER), settings.backupApiKey);
    request.caFile = settings.backupCaFile;
    request.connectTimeoutSeconds = 5.0;
    request.timeoutSeconds = 10.0;
    request.maxResponseBytes = maxBytes;
    return request;
}

Fetched FetchBody(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response = PerformHttp(request, cancel);
    if (!response.completed) {
        return {std::nullopt, response.error};
    }
    // Only 200 counts: another success status, such as 204, is an error too and its body is
    // dropped.
    if (response.status != 200) {
        return {std::nullopt, "the server answered " + std::to_string(response.status)};
    }
    return {std::move(response.body), {}};
}

} // namespace platform::services
