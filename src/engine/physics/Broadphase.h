#pragma once

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Shapes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Two proxy indices, the lower first.
struct ProxyPair {
    std::uint32_t a;
    std::uint32_t b;
};

/// Finds the overlapping bounding boxes among many small moving shapes, rebuilt from scratch at every step.
/// Proxies are sorted into bins by layer, by being a trigger or not and by size (within a factor of two).
/// Each bin is a spatial hash with cells as large as its largest box, holding each proxy once, by its
/// centre. A proxy looks only at bins whose layer its own layer meets, through the few cells its box
/// (grown by the other bin's largest half size) covers; within its own bin only at the cells from its own
/// onwards, the others finding it from theirs. So the cost follows the number of near neighbours rather
/// than the square of the count. Keeps its buffers between calls: no allocation once the sizes have
/// settled.
class Broadphase {
public:
    /// Every pair of proxies whose boxes overlap (touching counts), whose layers (0..31) meet and of which at
    /// least one is a trigger (`triggers[i]` non-zero), each once, lower index first, in an order that
    /// depends only on the input. The result lives until the next call.
    std::span<const ProxyPair> FindPairs(std::span<const Aabb> bounds, std::span<const std::uint8_t> layers,
                                         std::span<const std::uint8_t> triggers, const LayerMatrix& matrix);

private:
    struct Bin {
        int layer = 0;
        bool trigger = false;
        std::uint32_t count = 0;
        float maxExtent = 0.0f; // largest box side in the bin
        float cellSize = 0.0f;  // side of a cell
        std::uint32_t memberOffset = 0;
        std::uint32_t cellOffset = 0; // the bin's open-addressing table of cells in _cells
        std::uint32_t cellMask = 0;
        bool looked = false; // some bin, maybe itself, looks into its cells
    };
    struct Job {
        std::uint32_t walker;
        std::uint32_t looked;
    };
    struct Entry {
        Aabb box;
        std::uint32_t proxy;
    };
    static constexpr std::uint64_t EMPTY_CELL = ~std::uint64_t{0};
    /// One occupied cell of a bin: its packed coordinates and its run of entries.
    struct Cell {
        std::uint64_t key = EMPTY_CELL;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    void BuildBin(Bin& bin, std::span<const Aabb> bounds);
    [[nodiscard]] const Cell* FindCell(const Bin& bin, int x, int y, int z) const;
    void Emit(std::uint32_t a, std::uint32_t b);
    void Query(const Bin& bin, std::uint32_t proxy, bool sameBin, std::span<const Aabb> bounds);

    std::vector<Bin> _bins;
    std::vector<Job> _jobs;
    std::vector<int> _binOfKey;
    std::vector<std::uint32_t> _binOfProxy;
    std::vector<std::uint32_t> _members;
    std::vector<Entry> _entries;
    std::vector<Cell> _cells;
    std::vector<std::uint32_t> _cellOfMember;
    std::vector<ProxyPair> _pairs; // grown ahead of use; the first _pairCount are the result
    std::size_t _pairCount = 0;
};

} // namespace engine
