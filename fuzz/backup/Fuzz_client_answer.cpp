// Feeds arbitrary answers of the backup server to the client's reading of them: the file script's answer
// to an upload, a download and a deletion, and the transfer-code script's answer.
#include "game/backup/TransferCodeAnswer.h"
#include "platform/storage/ServerFileAnswer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    static const char* const CONTENT_TYPES[] = {"application/json",
                                                "application/octet-stream",
                                                "text/plain",
                                                "text/html; charset=utf-8",
                                                "",
                                                "application/json; charset=utf-8"};
    platform::HttpResponse response;
    response.completed = (data[0] & 0x80) == 0;
    response.status = static_cast<long>(((data[0] & 0x7F) << 8) | data[1]) % 700;
    response.contentType = CONTENT_TYPES[data[2] % std::size(CONTENT_TYPES)];
    response.body.assign(reinterpret_cast<const char*>(data + 3), size - 3);
    if (!response.completed) {
        response.error.swap(response.body);
    }

    for (const bool expectFile : {false, true}) {
        const platform::ServerFileResult result = platform::ReadServerFileAnswer(response, expectFile);
        // A failure always carries a text and a code; a success carries neither.
        if (result.failed != (result.errorCode != 0) || result.failed == result.error.empty()) {
            std::abort();
        }
    }
    const game::TransferCodeAnswer answer = game::ReadTransferCodeAnswer(response);
    if (!answer.code.empty() && !answer.error.empty()) {
        std::abort();
    }
    if (!answer.code.empty() && (answer.code.size() <= 6 || answer.code != response.body)) {
        std::abort();
    }
    return 0;
}
