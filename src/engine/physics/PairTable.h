#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// An open-addressing hash set of collider pairs for the physics world. A key packs two collider slots,
/// the lower one in the high half. Each entry carries which of its two sides has been told that the pair
/// began. Entries can be erased (left as tombstones) until the next Reset.
class PairTable {
public:
    static constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
    static constexpr std::uint64_t ERASED = EMPTY - 1;
    /// `delivered` bits: the lower slot's side and the higher slot's side have had their enter call.
    static constexpr std::uint8_t LOWER_TOLD = 1;
    static constexpr std::uint8_t HIGHER_TOLD = 2;

    struct Entry {
        std::uint64_t key = EMPTY;
        std::uint8_t delivered = 0;
        [[nodiscard]] bool live() const { return key < ERASED; }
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

    /// Empties the table and sizes it for `expected` pairs (keeping its memory when it is large enough).
    void Reset(std::size_t expected);
    /// Adds a key that is not in the table yet. Reset must have been sized for it.
    Entry& Insert(std::uint64_t key);
    [[nodiscard]] Entry* Find(std::uint64_t key);
    void Erase(Entry& entry) { entry.key = ERASED; }
    /// Every slot of the table, live or not (check Entry::live).
    [[nodiscard]] std::vector<Entry>& entries() { return _entries; }

private:
    [[nodiscard]] std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & _mask;
    }

    std::vector<Entry> _entries{16};
    std::size_t _mask = 15;
};

} // namespace engine
