#pragma once

#include "platform/net/HttpClient.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform::services {

/// A GET of `path` under `base` on the project's server, with its API key and a cap on the answer.
/// Short time-outs: these answers are small and the app goes on without them.
[[nodiscard]] HttpRequest ServerGet(const std::string& base, std::string_view path, std::size_t maxBytes);

/// The body of a successful answer, or why there is none, in words for a log line or an event.
struct Fetched {
    std::optional<std::string> body;
    std::string error;
};
/// Performs `request` and keeps the body only of a complete 200 answer.
[[nodiscard]] Fetched FetchBody(const HttpRequest& request, const std::atomic<bool>* cancel);

} // namespace platform::services
