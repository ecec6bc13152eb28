/*
 * Reads the process's resident memory from the kernel and steers how glibc gives freed memory
 * back. Read scans /proc/self/status line by line and turns to getrusage if that leaves the peak
 * at zero.
 */
#include "platform/device/ProcessMemory.h"

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

// The kibibytes of a "Name:   1234 kB" line of /proc/self/status, when `line` is that field.
bool ReadField(std::string_view line, std::string_view name, std::uint64_t& bytes) {
    // Every failing path leaves `bytes` untouched, so Read can try both names on each line without
    // losing a figure found earlier.
    if (!line.starts_with(name)) {
        return false;
    }
    std::string_view rest = line.substr(name.size());
    const size_t digits = rest.find_first_of("0123456789");
    if (digits == std::string_view::npos) {
        return false;
    }
    rest = rest.substr(digits);
    std::uint64_t kib = 0;
    // Parsing stops at the blank before the unit: "VmRSS:   2048 kB" gives 2048, stored as 2097152
    // bytes.
    if (std::from_chars(rest.data(), rest.data() + rest.size(), kib).ec != std::errc()) {
        return false;
    }
    bytes = kib * 1024;
    return true;
}

} // namespace

ProcessMemory ProcessMemory::Read() {
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        ReadField(line, "VmRSS:", memory.residentBytes);
        ReadField(line, "VmHWM:", memory.peakResidentBytes);
    }
    if (memory.peakResidentBytes == 0) {
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) == 0) {
            // Linux counts ru_maxrss in kibibytes too.
            memory.peakResidentBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
        }
    }
    return memory;
}

void ProcessMemory::ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // Setting the size at all stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ProcessMemory::ReleaseFreedPages() {
#if defined(__GLIBC__)
    // The argument is the spare room to keep at the top of the heap.
    malloc_trim(0);
#endif
}

} // namespace platform
