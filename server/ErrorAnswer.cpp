/*
 * Turns a failure into the JSON body and headers a client gets. Refuse picks the message that
 * belongs to an error code and passes it to Answer, which fills in the httplib response; callers
 * with a message of their own go to Answer directly.
 */
#include "ErrorAnswer.h"

#include <nlohmann/json.hpp>

namespace backup {

namespace protocol = platform::server_file;

void Answer(httplib::Response& response, int status, int errorCode, const std::string& message) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // The header hangs on the HTTP status, not on the error code, so SERVER_FAILED with 500 goes
    // out without it.
    if (status == 503) {
        response.set_header("Retry-After", RETRY_AFTER_SECONDS);
    }
    response.set_content(nlohmann::json{{"error", errorCode}, {"message", message}}.dump(),
                         "application/json");
}

void Refuse(httplib::Response& response, int status, protocol::ErrorCode code) {
    switch (code) {
    case protocol::NOT_FOUND:
        return Answer(response, status, code, "No backup is stored under this transfer code");
    case protocol::WRONG_API_KEY:
        return Answer(response, status, code, "This app is not allowed to use the backup server");
    case protocol::TOO_MANY_REQUESTS:
        return Answer(response, status, code, "Too many requests; please try again later");
    case protocol::TOO_LARGE:
        return Answer(response, status, code, "The file is too large for the backup server");
    case protocol::SERVER_FAILED:
        return Answer(response, status, code,
                      status == 503 ? "The backup server is busy; please try again later"
                                    : "The backup server could not use its store");
    // A code without a case of its own is sent as BAD_REQUEST in the body, while the caller's
    // status stays as given.
    default:
        return Answer(response, status, protocol::BAD_REQUEST, "The backup server cannot read this request");
    }
}

} // namespace backup
