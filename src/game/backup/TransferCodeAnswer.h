#pragma once

#include "platform/net/HttpClient.h"

#include <string>

namespace game {

// What the transfer-code script's answer means: a new code, a failed request with its error text, or
// (neither) an answer without a usable code.
struct TransferCodeAnswer {
    std::string code;
    std::string error;
};

// A completed request with status 200 whose body is a code: printable characters without spaces, more
// than the six of the user name and at most MAX_CODE_LENGTH. A network failure or an HTTP error status
// gives the request's error text; any other body (empty, an HTML page, a stray byte) gives neither.
[[nodiscard]] TransferCodeAnswer ReadTransferCodeAnswer(const platform::HttpResponse& response);

} // namespace game
