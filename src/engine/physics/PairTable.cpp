#include "engine/physics/PairTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine {
namespace {

// Digits of up to 16 bits: one pass per slot for up to 65,536 colliders, with counters that still fit
// the cache of a core.
constexpr int MAX_DIGIT_BITS = 16;

} // namespace

// Least-significant-digit radix sort on the bits of the two slots (small numbers) that differ between
// keys: two linear passes for a big school.
void PairTable::SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                         std::vector<std::uint32_t>& counts) {
    if (keys.empty()) {
        return;
    }
    std::uint64_t varying = 0;
    for (std::uint64_t key : keys) {
        varying |= key ^ keys[0];
    }
    scratch.resize(keys.size());
    for (int half : {0, 32}) {
        int bits = std::bit_width(static_cast<std::uint32_t>(varying >> half));
        int passes = (bits + MAX_DIGIT_BITS - 1) / MAX_DIGIT_BITS;
        for (int pass = 0; pass < passes; ++pass) {
            int digitBits = (bits + passes - 1) / passes;
            int shift = half + pass * digitBits;
            std::uint64_t mask = (std::uint64_t{1} << digitBits) - 1;
            counts.assign(std::size_t{1} << digitBits, 0);
            for (std::uint64_t key : keys) {
                ++counts[key >> shift & mask];
            }
            std::uint32_t running = 0;
            for (std::uint32_t& c : counts) {
                running += std::exchange(c, running);
            }
            for (std::uint64_t key : keys) {
                scratch[counts[key >> shift & mask]++] = key;
            }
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
