#pragma once

#include "platform/settings/BuildSettings.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// One HTTP(S) request. Nothing of it is ever logged; values that must stay secret travel as Secret.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    /// Headers whose values are secrets (an API key).
    std::vector<std::pair<std::string, Secret>> secretHeaders;
    /// HTTP Basic credentials, sent only when the user name is not empty.
    std::string userName;
    Secret password;
    std::string body;
    std::string contentType = "application/octet-stream";
    /// Seconds to establish the connection, and for the whole exchange.
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 30.0;
    /// An answer body longer than this ends the request as failed.
    std::size_t maxResponseBytes = 2 * 1024 * 1024;
    /// PEM file of the certificates to trust instead of the system's (a self-hosted server's own).
    std::string caFile;
};

/// What came back. `completed` is false when no whole answer arrived (no connection, a time-out, a cut
/// connection, an answer too large, plain HTTP to a host other than this machine); `error` says why.
struct HttpResponse {
    bool completed = false;
    std::string error;
    long status = 0;
    std::string contentType;
    std::string body;
};

/// Performs `request` with libcurl and returns when it has ended. Blocks: call it on a worker thread
/// (HttpTask). Redirects are not followed, certificates are verified, and plain http:// is only used
/// towards loopback addresses so that no credential crosses a network in the clear. Setting `*cancel`
/// ends the request early as failed. Thread-safe.
[[nodiscard]] HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

/// `base` and `path` joined by exactly one slash.
[[nodiscard]] std::string JoinUrl(const std::string& base, const std::string& path);

} // namespace platform
