#pragma once

#include <cstdint>

namespace platform {

/// The memory this process holds in RAM, as the kernel counts it.
struct ProcessMemory {
    std::uint64_t residentBytes = 0;     ///< now
    std::uint64_t peakResidentBytes = 0; ///< the most at any moment since the process started

    /// Reads both figures; zero where the system does not tell.
    static ProcessMemory Read();
};

} // namespace platform
