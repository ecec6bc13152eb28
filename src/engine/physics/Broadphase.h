#pragma once

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Shapes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// One shape handed to the Broadphase.
struct BroadphaseProxy {
    /// A sphere or capsule; for a box, its bounding sphere (`box` set).
    RoundShape shape;
    /// Proxies of the same group never pair (the colliders of one body; 0 for the colliders of no body,
    /// which never meet each other either).
    std::uint32_t group = 0;
    /// 0..31.
    std::uint8_t layer = 0;
    bool trigger = false;
    /// `shape` only bounds a box: pairs with this proxy are candidates for an exact test by the caller.
    bool box = false;
};

/// Two proxy indices, the lower first.
struct ProxyPair {
    std::uint32_t a;
    std::uint32_t b;
};

/// Finds the overlapping pairs among many small moving spheres and capsules, rebuilt from scratch at
/// every step. Proxies are sorted into bins by layer, by being a trigger or a box or not and by size
/// (within a factor of two). Each bin is a spatial hash of square columns (along z) as wide as its
/// largest shape, holding each proxy once, by its centre; its entries are stored column by column and,
/// within a column, by z, so that neighbours lie together in memory. The bin with the smaller shapes is
/// walked in that order and looks into the other bin through the few columns that its bounding sphere,
/// grown by the other's largest reach, covers, reading each column only over the heights in reach;
/// within one bin only the columns from its own onwards, the others finding it from theirs. Bounding
/// spheres that touch are then decided by the exact sphere and capsule tests on the same compact
/// entries. So the cost follows the number of near neighbours rather than the square of the count.
/// Shapes whose centre or reach is not a finite number meet nothing. Keeps its buffers between calls:
/// no allocation once the sizes have settled.
class Broadphase {
public:
    struct Pairs {
        /// Pairs of spheres and capsules that touch or overlap.
        std::span<const ProxyPair> overlapping;
        /// Pairs with a box whose bounding spheres touch: the caller decides them.
        std::span<const ProxyPair> candidates;
    };

    /// Every pair of proxies whose layers meet, of which at least one is a trigger, of different groups
    /// and touching (or, with a box, touching bounding spheres), each once, lower index first, in an order
    /// that depends only on the input. The result lives until the next call.
    Pairs FindPairs(std::span<const BroadphaseProxy> proxies, const LayerMatrix& matrix);

private:
    struct Bin {
        int layer = 0;
        bool trigger = false;
        bool box = false;
        std::uint32_t count = 0;
        float maxReach = 0.0f;
        float inverseCell = 0.0f; // one over the side of a column
        std::uint32_t memberOffset = 0;
        std::uint32_t columnOffset = 0; // the bin's open-addressing table of columns in _columns
        std::uint32_t columnMask = 0;
    };
    struct Job {
        std::uint32_t walker;
        std::uint32_t looked;
    };
    /// What a candidate needs beyond its shape, read only when the bounding spheres touch.
    struct EntryInfo {
        std::uint32_t proxy;
        std::uint32_t group;
    };
    static constexpr std::uint64_t EMPTY_COLUMN = ~std::uint64_t{0};
    /// One occupied column of a bin (a square of x and y, all z): its packed coordinates and its run of
    /// entries, sorted by z.
    struct Column {
        std::uint64_t key = EMPTY_COLUMN;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    void BuildBin(Bin& bin, std::span<const BroadphaseProxy> proxies);
    void SortColumn(RoundShape* shapes, EntryInfo* infos, std::uint32_t begin, std::uint32_t end);
    [[nodiscard]] const Column* FindColumn(const Bin& bin, int x, int y) const;
    void Query(const Bin& walker, std::uint32_t position, const Bin& looked);
    void Emit(std::vector<ProxyPair>& pairs, std::uint32_t a, std::uint32_t b);

    std::vector<Bin> _bins;
    std::vector<Job> _jobs;
    std::vector<int> _binOfKey;
    std::vector<std::uint32_t> _binOfProxy;
    std::vector<std::uint32_t> _members;
    std::vector<std::uint32_t> _columnOfMember;
    // Every bin's entries, column by column; a bin's run starts at its memberOffset.
    std::vector<RoundShape> _shapes;
    std::vector<EntryInfo> _infos;
    std::vector<float> _heights; // the entries' centre z, where the columns are searched
    std::vector<Column> _columns;
    // Scratch for sorting long columns.
    std::vector<std::uint32_t> _order;
    std::vector<RoundShape> _shapeScratch;
    std::vector<EntryInfo> _infoScratch;
    std::vector<std::uint32_t> _near; // scratch: positions of the entries whose bounds touch the walker's
    std::vector<ProxyPair> _overlapping;
    std::vector<ProxyPair> _candidates;
};

} // namespace engine
