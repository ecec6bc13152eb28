// Feeds arbitrary request heads to the accept layer's framing: it must never take a body longer than the
// cap, and must refuse or frame every head without crashing.
#include "ConnectionGate.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t MOST = 4096;
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const backup::ConnectionGate::Framing framing = backup::ConnectionGate::Frame(head, MOST);
    if (framing.refusal == 0 && framing.bodyBytes > MOST) {
        std::abort();
    }
    if (framing.refusal != 0 && framing.refusal != 400 && framing.refusal != 411 && framing.refusal != 413) {
        std::abort();
    }
    return 0;
}
