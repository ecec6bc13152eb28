#include "game/backup/TransferCodeAnswer.h"

#include "platform/storage/ServerFileAnswer.h"
#include "platform/storage/ServerFileProtocol.h"

#include <algorithm>

namespace game {
namespace {

constexpr std::size_t USER_NAME_LENGTH = 6;

bool IsCodeCharacter(char c) {
    return c > ' ' && c < 0x7F;
}

} // namespace

TransferCodeAnswer ReadTransferCodeAnswer(const platform::HttpResponse& response) {
    if (!response.completed) {
        return {{}, response.error.empty() ? "The backup server did not answer" : response.error};
    }
    if (response.status != 200) {
        // The file script's reading of an error answer serves here too: it keeps the server's own text.
        return {{}, platform::ReadServerFileAnswer(response, false).error};
    }
    const std::string& body = response.body;
    if (body.size() <= USER_NAME_LENGTH || body.size() > platform::server_file::MAX_CODE_LENGTH ||
        !std::all_of(body.begin(), body.end(), IsCodeCharacter)) {
        return {};
    }
    return {body, {}};
}

} // namespace game
