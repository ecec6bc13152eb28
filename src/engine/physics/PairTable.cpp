#include "engine/physics/PairTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine {
namespace {

// Digits of up to 16 bits: one pass per slot for up to 65,536 colliders, with counters that still fit
// the cache of a core.
constexpr int MAX_DIGIT_BITS = 16;

// Least-significant-digit radix sort on the bits of the two slots (small numbers) that differ between
// keys: two linear passes for a big school.
void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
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

} // namespace

void PairTable::Replace(std::vector<std::uint64_t>& found, std::vector<std::uint32_t>& began,
                        std::vector<Entry>& ended) {
    began.clear();
    ended.clear();
    SortKeys(found, _scratch, _counts);
    _merged.clear();
    auto old = _entries.begin();
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::uint64_t key = found[i];
        if (i > 0 && key == found[i - 1]) {
            continue;
        }
        for (; old != _entries.end() && old->key < key; ++old) {
            if (old->live) {
                ended.push_back(*old);
            }
        }
        // An erased entry with this key was a pair that ended since the last step: it begins anew.
        bool stays = old != _entries.end() && old->key == key && old->live;
        if (old != _entries.end() && old->key == key) {
            ++old;
        }
        if (stays) {
            _merged.push_back(*(old - 1));
        } else {
            began.push_back(static_cast<std::uint32_t>(_merged.size()));
            _merged.push_back(Entry{key, 0, true});
        }
    }
    for (; old != _entries.end(); ++old) {
        if (old->live) {
            ended.push_back(*old);
        }
    }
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
