/*
 * Turns one HTTP exchange with the backup server into a ServerFileResult, keeping no state between
 * calls. An exchange that did not complete is settled first. After that the status decides: 200 is
 * measured against what the caller expected, 400 and above may carry the server's own code and
 * text, and whatever remains gets a message chosen by status. Success is the default-constructed
 * result.
 */
#include "platform/storage/ServerFileAnswer.h"

#include "platform/storage/ServerFileProtocol.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

namespace protocol = server_file;

constexpr std::size_t MAX_MESSAGE_LENGTH = 160;

ServerFileResult Failure(std::string error, int code) {
    return {true, std::move(error), code};
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The server's message, without control characters and cut short, since it is shown as it is.
std::string Readable(const std::string& message) {
    std::string text;
    for (const char c : message) {
        if (text.size() >= MAX_MESSAGE_LENGTH) {
            break;
        }
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, compare below 0x20 and turn into a space.
        text.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    }
    return text;
}

} // namespace

ServerFileResult ReadServerFileAnswer(const HttpResponse& response, bool expectFile) {
    if (!response.completed) {
        return Failure(response.error.empty() ? "The backup server did not answer" : response.error,
                       protocol::UNREACHABLE);
    }
    // With exceptions turned off, a malformed body gives a discarded value, which is_object()
    // below rejects just like the null used for other content types.
    const nlohmann::json json = StartsWith(response.contentType, "application/json")
                                    ? nlohmann::json::parse(response.body, nullptr, false)
                                    : nlohmann::json();
    // contains() has to come before each lookup, because operator[] on a const json must not be
    // given a missing key.
    const bool protocolAnswer = json.is_object() && json.contains("error") &&
                                json["error"].is_number_integer() && json.contains("message") &&
                                json["message"].is_string();
    if (response.status == 200) {
        if (expectFile) {
            if (StartsWith(response.contentType, "application/octet-stream") && !response.body.empty() &&
                response.body.size() <= protocol::MAX_FILE_BYTES) {
                return {};
            }
            return Failure("The backup server's answer is not a backup file", protocol::BAD_ANSWER);
        }
        if (protocolAnswer && json["error"].get<long long>() == protocol::NONE) {
            return {};
        }
        return Failure("The backup server's answer could not be read", protocol::BAD_ANSWER);
    }
    if (response.status >= 400 && protocolAnswer) {
        const long long code = json["error"].get<long long>();
        // Codes outside 3 to 8 are not taken from the server: a 404 carrying code 9 falls through
        // to the switch and ends as BAD_ANSWER. The range also makes the cast to int lossless.
        if (code >= protocol::NOT_FOUND && code <= protocol::BAD_REQUEST) {
            std::string message = Readable(json["message"].get<std::string>());
            if (message.find_first_not_of(' ') == std::string::npos) {
                // The popup shows the text before the code; it must never be blank.
                message = "The backup server refused the request";
            }
            return Failure(std::move(message), static_cast<int>(code));
        }
    }
    switch (response.status) {
    case 413:
        return Failure("The file is too large for the backup server", protocol::TOO_LARGE);
    case 429:
        return Failure("Too many requests; please try again later", protocol::TOO_MANY_REQUESTS);
    default:
        return Failure("The backup server answered with HTTP status " + std::to_string(response.status),
                       protocol::BAD_ANSWER);
    }
}

} // namespace platform
