#pragma once

#include <cstdint>

namespace platform {

/// The memory this process holds in RAM, as the kernel counts it.
struct ProcessMemory {
    std::uint64_t residentBytes = 0;     ///< now
    std::uint64_t peakResidentBytes = 0; ///< the most at any moment since the process started

    /// Reads both figures; zero where the system does not tell.
    static ProcessMemory Read();

    /// Asks the C library to give every large block (128 KiB and more) its own mapping, returned to the
    /// system when it is freed. By default glibc raises that size to whatever large block was freed last
    /// (up to 32 MiB), after which pictures and driver buffers of several megabytes are carved from the
    /// heap and their space stays resident after they go. Call once, first thing. Nothing elsewhere.
    static void ReturnLargeBlocksWhenFreed();
    /// Gives the system back the pages of freed memory that the C library still holds, in every heap.
    /// Takes about a millisecond: call it where a frame has time to spare. Nothing where unsupported.
    static void ReleaseFreedPages();
};

} // namespace platform
