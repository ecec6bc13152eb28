#pragma once

#include <cstddef>

// Bytes the program holds on the heap right now, counted by this benchmark's own operator new and
// delete: what a piece of the sound system keeps, measured as the difference before and after making it.
[[nodiscard]] std::size_t HeapBytesInUse();
