#pragma once

#include "platform/storage/ServerFileProtocol.h"

#include <httplib.h>
#include <string>

namespace backup {

/// A failed request's answer: {"error": code, "message": message} with `status`, never cached.
void Answer(httplib::Response& response, int status, int errorCode, const std::string& message);

/// The same with the standard message of `code`.
void Refuse(httplib::Response& response, int status, platform::server_file::ErrorCode code);

} // namespace backup
