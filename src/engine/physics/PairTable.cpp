#include "engine/physics/PairTable.h"

#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine {
namespace {

// Digits of up to 16 bits: one pass per slot for up to 65,536 colliders, with counters that still fit
// the cache of a core.
constexpr int MAX_DIGIT_BITS = 16;
// Sorted on several threads: runs of at least this many keys, each with counters small enough that all
// of them together stay in the cache.
constexpr std::size_t SORT_PART = 65536;
constexpr std::size_t MAX_SORT_PARTS = 32;
constexpr int RUN_DIGIT_BITS = 11;

} // namespace

// Least-significant-digit radix sort on the bits of the two slots (small numbers) that differ between
// keys: two linear passes for a big school. With a pool, each pass counts and places the keys of several
// runs at once; a radix sort is stable, so where each key lands does not depend on how they are split.
void PairTable::SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                         std::vector<std::uint32_t>& counts, WorkerPool* pool) {
    if (keys.empty()) {
        return;
    }
    std::uint64_t varying = 0;
    for (std::uint64_t key : keys) {
        varying |= key ^ keys[0];
    }
    const std::size_t size = keys.size();
    std::size_t parts = 1;
    if (pool != nullptr && pool->threadCount() > 1) {
        parts = std::min((size + SORT_PART - 1) / SORT_PART, MAX_SORT_PARTS);
    }
    // Each run counts every digit value on its own, so digits are narrower when there are several.
    const int maxDigitBits = parts > 1 ? RUN_DIGIT_BITS : MAX_DIGIT_BITS;
    auto forEachRun = [&](const auto& task) {
        if (parts > 1) {
            pool->ForEach(parts, task);
        } else {
            task(std::size_t{0});
        }
    };
    scratch.resize(size);
    for (int half : {0, 32}) {
        int bits = std::bit_width(static_cast<std::uint32_t>(varying >> half));
        int passes = (bits + maxDigitBits - 1) / maxDigitBits;
        for (int pass = 0; pass < passes; ++pass) {
            int digitBits = (bits + passes - 1) / passes;
            int shift = half + pass * digitBits;
            std::uint64_t mask = (std::uint64_t{1} << digitBits) - 1;
            std::size_t radix = std::size_t{1} << digitBits;
            counts.assign(parts * radix, 0);
            const std::uint64_t* from = keys.data();
            std::uint64_t* to = scratch.data();
            std::uint32_t* count = counts.data();
            forEachRun([&](std::size_t run) {
                std::uint32_t* own = count + run * radix;
                for (std::size_t i = run * size / parts; i < (run + 1) * size / parts; ++i) {
                    ++own[from[i] >> shift & mask];
                }
            });
            // Digit by digit, and within a digit run by run: each run places its keys after those of the
            // runs before it, as one pass over the whole list would.
            std::uint32_t running = 0;
            for (std::size_t digit = 0; digit < radix; ++digit) {
                for (std::size_t run = 0; run < parts; ++run) {
                    running += std::exchange(count[run * radix + digit], running);
                }
            }
            forEachRun([&](std::size_t run) {
                std::uint32_t* own = count + run * radix;
                for (std::size_t i = run * size / parts; i < (run + 1) * size / parts; ++i) {
                    to[own[from[i] >> shift & mask]++] = from[i];
                }
            });
            std::swap(keys, scratch);
        }
    }
}

void PairTable::Replace(std::vector<std::uint64_t>& found, std::vector<std::uint32_t>& began,
                        std::vector<Entry>& ended) {
    began.clear();
    ended.clear();
    if (!std::is_sorted(found.begin(), found.end())) {
        SortKeys(found, _scratch, _counts);
    }
    // Written through a pointer into room for every key: the loop runs once per pair of a big school, and
    // a growth check per entry costs as much as the copy.
    _merged.resize(found.size());
    Entry* const merged = _merged.data();
    Entry* out = merged;
    const Entry* old = _entries.data();
    const Entry* const oldEnd = old + _entries.size();
    for (std::uint64_t key : found) {
        // Every distinct key writes one entry, so a repeat matches the last one written.
        if (out != merged && out[-1].key == key) {
            continue;
        }
        for (; old != oldEnd && old->key < key; ++old) {
            if (old->live) {
                ended.push_back(*old);
            }
        }
        if (old != oldEnd && old->key == key) {
            if (old->live) {
                *out++ = *old++;
                continue;
            }
            // An erased entry with this key was a pair that ended since the last step: it begins anew.
            ++old;
        }
        began.push_back(static_cast<std::uint32_t>(out - merged));
        *out++ = Entry{key, 0, true};
    }
    for (; old != oldEnd; ++old) {
        if (old->live) {
            ended.push_back(*old);
        }
    }
    _merged.resize(static_cast<std::size_t>(out - merged));
    std::swap(_entries, _merged);
    _live = _entries.size();
}

void PairTable::Erase(Entry& entry) {
    entry.live = false;
    --_live;
}

void PairTable::Clear() {
    _entries.clear();
    _live = 0;
}

} // namespace engine
