/*
 * Answers one analytics request: checks the method and size, lets AnalyticsBatch::Parse judge the
 * body, and stores the result. Each refusal returns at once, so the store is reached only with a
 * batch that parsed.
 */
#include "AnalyticsEndpoint.h"

#include "AnalyticsBatch.h"
#include "ErrorAnswer.h"
#include "platform/sdk/ServicesProtocol.h"

namespace backup {

namespace protocol = platform::server_file;

void AnalyticsEndpoint::Handle(const httplib::Request& request, httplib::Response& response) const {
    if (request.method != "POST") {
        return Refuse(response, 405, protocol::BAD_REQUEST);
    }
    // Parse has the same cap, but its refusal would go out as 400; checking here first gives 413.
    if (request.body.size() > platform::services::MAX_ANALYTICS_BATCH_BYTES) {
        return Answer(response, 413, protocol::TOO_LARGE, "The analytics batch is too large");
    }
    std::string error;
    const std::optional<AnalyticsBatch> batch = AnalyticsBatch::Parse(request.body, error);
    if (!batch) {
        return Answer(response, 400, protocol::BAD_REQUEST, "The analytics batch is not valid: " + error);
    }
    if (_store.AddAnalyticsBatch(*batch) != BackupStore::Outcome::Done) {
        return Refuse(response, 503, protocol::SERVER_FAILED);
    }
    response.status = 204;
    response.set_header("Cache-Control", "no-store");
}

} // namespace backup
