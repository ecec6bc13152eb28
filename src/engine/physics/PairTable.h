#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class WorkerPool;

/// The overlapping collider pairs of the physics world, kept from step to step as an array sorted by key.
/// A key packs two collider slots, the lower one in the high half. Each step's pairs replace the set in
/// one merge with the previous step's, which yields the pairs that began and ended without a lookup per
/// pair. Each entry carries which of its two sides has been told that the pair began. Erased entries stay
/// in place, marked, until the next merge drops them. Keeps its buffers: no allocation once the sizes
/// have settled.
class PairTable {
public:
    /// `delivered` bits: the lower slot's side and the higher slot's side have had their enter call.
    static constexpr std::uint8_t LOWER_TOLD = 1;
    static constexpr std::uint8_t HIGHER_TOLD = 2;

    struct Entry {
        std::uint64_t key = 0;
        std::uint8_t delivered = 0;
        bool live = true;
    };

    [[nodiscard]] static std::uint64_t Key(std::uint32_t slotA, std::uint32_t slotB) {
        std::uint32_t lower = slotA < slotB ? slotA : slotB;
        std::uint32_t higher = slotA < slotB ? slotB : slotA;
        return std::uint64_t{lower} << 32 | higher;
    }
    [[nodiscard]] static std::uint32_t Lower(std::uint64_t key) {
        return static_cast<std::uint32_t>(key >> 32);
    }
    [[nodiscard]] static std::uint32_t Higher(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

    /// Sorts keys in ascending order (a radix sort on the bits that differ: a few linear passes), using
    /// the two buffers given for its work; a long list is shared among the threads of `pool` when given.
    static void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                         std::vector<std::uint32_t>& counts, WorkerPool* pool = nullptr);

    /// Makes the distinct keys of `found` (reordered here unless already in order) the set. The positions in
    /// entries() of the keys that were not in the set go to `began` in ascending order (their entries start
    /// with no bits); the live entries whose keys are not in `found` go to `ended` in ascending order of key.
    /// Both lists are cleared first. Positions stay valid until the next Replace or Clear.
    void Replace(std::vector<std::uint64_t>& found, std::vector<std::uint32_t>& began,
                 std::vector<Entry>& ended);
    /// Ends the pair of a live entry; the set no longer holds it.
    void Erase(Entry& entry);
    void Clear();
    /// Every entry in ascending order of key, erased ones included (check Entry::live).
    [[nodiscard]] std::span<Entry> entries() { return _entries; }
    /// Live pairs.
    [[nodiscard]] std::size_t size() const { return _live; }

private:
    std::vector<Entry> _entries;
    std::vector<Entry> _merged;
    std::vector<std::uint64_t> _scratch;
    std::vector<std::uint32_t> _counts;
    std::size_t _live = 0;
};

} // namespace engine
