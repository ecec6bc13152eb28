#include "engine/physics/PairTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace engine {
namespace {

constexpr int DIGIT_BITS = 12;
constexpr std::size_t RADIX = std::size_t{1} << DIGIT_BITS;

// Least-significant-digit radix sort on the digits of the two slots (small numbers) that differ between
// keys: two or three linear passes for a big school.
void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    if (keys.empty()) {
        return;
    }
    std::uint64_t varying = 0;
    for (std::uint64_t key : keys) {
        varying |= key ^ keys[0];
    }
    scratch.resize(keys.size());
    std::array<std::uint32_t, RADIX> count;
    for (int half : {0, 32}) {
        int bits = std::bit_width(static_cast<std::uint32_t>(varying >> half));
        for (int shift = half; shift < half + bits; shift += DIGIT_BITS) {
            count.fill(0);
            for (std::uint64_t key : keys) {
                ++count[key >> shift & (RADIX - 1)];
            }
            std::uint32_t running = 0;
            for (std::uint32_t& c : count) {
                running += std::exchange(c, running);
            }
            for (std::uint64_t key : keys) {
                scratch[count[key >> shift & (RADIX - 1)]++] = key;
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
    SortKeys(found, _scratch);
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
