// Any text is either nothing or a real UTC date and time in 2000-2099.
#include "game/time/DaytimeLine.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<game::DateTime> date = game::DaytimeLine::Parse(line);
    if (date.has_value()) {
        if (date->Year() < 2000 || date->Year() > 2099 || date->Kind() != game::DateTimeKind::Utc ||
            date->Millisecond() != 0) {
            std::abort();
        }
    }
    return 0;
}
