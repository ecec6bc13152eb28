#pragma once

#include <cstddef>
#include <string_view>

/// What the server-file client and the backup server agree on. Requests:
///
///     GET    <base>uniqueId.php                  a new transfer code, as plain text
///     PUT    <base>serverFile.php?file=NAME      stores the body as NAME under the user name
///     GET    <base>serverFile.php?file=NAME      the stored bytes (application/octet-stream)
///     DELETE <base>serverFile.php?file=NAME      removes NAME and retires the user name
///
/// Every request carries the API key in the header API_KEY_HEADER; file requests carry the user name
/// and password as HTTP Basic credentials. A failed request answers with a JSON object
/// {"error": CODE, "message": TEXT} and an HTTP status of 400 or more.
namespace platform::server_file {

inline constexpr std::string_view TRANSFER_CODE_PATH = "/uniqueId.php";
inline constexpr std::string_view FILE_PATH = "/serverFile.php";
inline constexpr std::string_view FILE_PARAM = "file";
inline constexpr std::string_view API_KEY_HEADER = "X-Api-Key";

/// The largest file the server keeps and the client sends or accepts.
inline constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;
/// The longest transfer code either side accepts.
inline constexpr std::size_t MAX_CODE_LENGTH = 64;

/// Error codes of a failed operation. The server sends 3 to 8; the client adds the others.
enum ErrorCode : int {
    NONE = 0,
    UNREACHABLE = 1,       ///< no answer: no connection, a cut connection or a time-out
    BAD_ANSWER = 2,        ///< an answer that is not what the protocol says
    NOT_FOUND = 3,         ///< no file under this user name and password (or the code has expired)
    WRONG_API_KEY = 4,     ///< the API key is wrong
    TOO_MANY_REQUESTS = 5, ///< the rate limit for this address or user name was reached
    TOO_LARGE = 6,         ///< the request is larger than the server takes
    SERVER_FAILED = 7,     ///< the server could not read or write its store
    BAD_REQUEST = 8,       ///< a request the server cannot read
    LOCAL_FILE = 9,        ///< the local file could not be read or written
    NOT_A_SAVE_FILE = 10,  ///< the downloaded file is not a save file that this version reads
};

} // namespace platform::server_file
