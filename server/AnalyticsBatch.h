#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

/// One batch of analytics events of one installation, checked against the caps of ServicesProtocol.h.
struct AnalyticsBatch {
    struct Event {
        /// ISO-8601 UTC, as the app sent it.
        std::string time;
        std::string name;
        /// The event's parameters as a JSON object, compact.
        std::string params;
    };

    std::string installId;
    std::vector<Event> events;

    /// The batch `body` holds; nothing and the reason in `error` when it is not one of the protocol's
    /// shape. Keys the protocol does not name are for newer apps and are ignored.
    [[nodiscard]] static std::optional<AnalyticsBatch> Parse(std::string_view body, std::string& error);
};

} // namespace backup
