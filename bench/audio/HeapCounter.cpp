/*
 * Replaces the global operator new and delete with malloc and free, keeping the usable size of
 * live blocks in one atomic sum, so several threads may allocate at once.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<std::size_t> inUse{0};
} // namespace

std::size_t HeapBytesInUse() {
    return inUse.load();
}

void* operator new(std::size_t size) {
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    inUse += malloc_usable_size(pointer);
    return pointer;
}

void operator delete(void* pointer) noexcept {
    if (pointer != nullptr) {
        // The size must be read before free, while the block still exists.
        inUse -= malloc_usable_size(pointer);
        std::free(pointer);
    }
}

void operator delete(void* pointer, std::size_t /*size*/) noexcept {
    operator delete(pointer);
}
