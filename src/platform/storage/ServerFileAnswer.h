#pragma once

#include "platform/net/HttpClient.h"

#include <string>

namespace platform {

/// How a server-file operation ended: `failed` with an error text for the user and an error code
/// (platform/storage/ServerFileProtocol.h; 3 means that no file is stored under that user name and
/// password), or not failed.
struct ServerFileResult {
    bool failed = false;
    std::string error;
    int errorCode = 0;
};

/// What the file script's answer means. `expectFile` is true for a download, whose success is the
/// file's bytes. Any answer that is not what the protocol says is a failure with code 2 (BAD_ANSWER);
/// the server's own error text is kept (cut to a readable length).
[[nodiscard]] ServerFileResult ReadServerFileAnswer(const HttpResponse& response, bool expectFile);

} // namespace platform
