#include "engine/physics/PairTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace engine {
namespace {

constexpr int DIGIT_BITS = 12;
constexpr std::size_t RADIX = std::size_t{1} << DIGIT_BITS;

// Least-significant-digit radix sort. Slots are small numbers: the two of a key are packed next to each
// other first (the order stays the same), and digits that are the same in every key are skipped, which
// leaves two or three linear passes for a big school.
void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    if (keys.empty()) {
        return;
    }
    std::uint32_t highest = 0;
    for (std::uint64_t key : keys) {
        highest = std::max(highest, PairTable::Higher(key));
    }
    int slotBits = std::bit_width(highest);
    std::uint64_t varying = 0;
    std::uint64_t first = std::uint64_t{PairTable::Lower(keys[0])} << slotBits | PairTable::Higher(keys[0]);
    for (std::uint64_t& key : keys) {
        key = std::uint64_t{PairTable::Lower(key)} << slotBits | PairTable::Higher(key);
        varying |= key ^ first;
    }
    scratch.resize(keys.size());
    std::array<std::uint32_t, RADIX> count;
    for (int shift = 0; shift < 2 * slotBits; shift += DIGIT_BITS) {
        if ((varying >> shift & (RADIX - 1)) == 0) {
            continue;
        }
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
    std::uint64_t slotMask = (std::uint64_t{1} << slotBits) - 1;
    for (std::uint64_t& key : keys) {
        key = PairTable::Key(static_cast<std::uint32_t>(key >> slotBits),
                             static_cast<std::uint32_t>(key & slotMask));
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
