#pragma once

#include "platform/storage/ServerFileProtocol.h"

#include <httplib.h>
#include <string>

namespace backup {

/// What every 503 answer sends as Retry-After: the server is busy or its store is away for a moment.
inline constexpr const char* RETRY_AFTER_SECONDS = "1";

/// A failed request's answer: {"error": code, "message": message} with `status`, never cached; a 503
/// says when to come back.
void Answer(httplib::Response& response, int status, int errorCode, const std::string& message);

/// The same with the standard message of `code`.
void Refuse(httplib::Response& response, int status, platform::server_file::ErrorCode code);

} // namespace backup
