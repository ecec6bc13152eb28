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
/// (within a factor of two). A bin that others look into is laid out in square columns (along z) as wide
/// as its largest shape, each proxy once, by its centre, column by column and by z within a column, so
/// that neighbours lie together in memory; a hash finds the columns. The bin with the smaller shapes is
/// laid out in the same columns and walked column by column: each of its columns finds the few columns
/// around it once, and its proxies, in order of z, sweep each of them with a cursor that only moves up,
/// reading just the heights in reach. Within one bin a column looks only at the columns after it, and
/// within a column each proxy only at those above it. Bounding spheres that touch are then decided by
/// the exact sphere and capsule tests on the same compact entries. So the cost follows the number of
/// near neighbours rather than the square of the count, or the size of the tank. Shapes whose centre or
/// reach is not a finite number meet nothing. Keeps its buffers between calls: no allocation once the
/// sizes have settled.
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
        std::uint32_t key = 0; // its place in _binOfKey
        int layer = 0;
        bool trigger = false;
        bool box = false;
        bool looked = false; // some bin, maybe itself, looks into it
        std::uint32_t count = 0;
        float maxReach = 0.0f;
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
    /// One occupied column of a layout: its packed coordinates and its run of entries.
    struct Column {
        std::uint64_t key = EMPTY_COLUMN;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    /// Proxies laid out in columns of one width, with the hash of their columns (at most half full).
    struct Layout {
        float inverseCell = 0.0f; // one over the width of a column
        std::uint32_t count = 0;
        std::uint32_t columnMask = 0;
        std::vector<RoundShape> shapes;
        std::vector<EntryInfo> infos;
        std::vector<float> heights; // the entries' centre z, which the sweeps read
        std::vector<Column> columns;
        std::vector<std::uint32_t> order; // the occupied columns' slots, by x, then y
    };
    struct HeightKey {
        float z;
        std::uint32_t proxy;
    };
    /// A column of the looked-into layout near the walked column, and how far its sweep has come.
    struct Neighbour {
        int x;
        int y;
        std::uint32_t cursor;
        std::uint32_t end;
    };

    /// The columns of the looked-into layout that one walker's bounding sphere, grown by the widest
    /// reach there, spans.
    struct CellRange {
        int lowX;
        int highX;
        int lowY;
        int highY;
    };

    void Build(Layout& layout, std::span<const std::uint32_t> members,
               std::span<const BroadphaseProxy> proxies, float inverseCell);
    void SortByHeight(std::uint32_t begin, std::uint32_t end);
    [[nodiscard]] static const Column* FindColumn(const Layout& layout, int x, int y);
    void Walk(const Bin& walker, std::span<const std::uint32_t> members, const Bin& looked,
              const Layout& into, Layout& walkedLayout, std::span<const BroadphaseProxy> proxies);
    void Sweep(const Layout& walked, const Column& column, const Layout& into, float lookedReach,
               float walkerReach, bool sameBin, bool boxes);
    void Decide(RoundShape shape, EntryInfo self, const Layout& into, std::uint32_t found, bool boxes);

    std::vector<Bin> _bins;
    std::vector<Job> _jobs;
    std::vector<int> _binOfKey;
    std::vector<std::vector<std::uint32_t>> _binMembers; // bin i's proxies; kept for their buffers
    std::vector<Layout> _layouts;       // the layout of bin i, when it is looked into; kept for its buffers
    std::vector<Layout> _walkedLayouts; // job j's walking bin in the columns of the bin it looks into
    std::vector<std::uint32_t> _columnOfMember;
    std::vector<HeightKey> _heightOrder; // a layout's entries while they are sorted
    std::vector<std::uint32_t> _fill;    // the order a layout is filled in
    std::vector<std::uint32_t> _marks;   // per proxy: _stamp while it is to be placed, _stamp + 1 once placed
    std::uint32_t _stamp = 0;
    std::vector<Neighbour> _neighbours;
    std::vector<CellRange> _ranges;   // per entry of the walked column
    std::vector<std::uint32_t> _near; // positions of the entries whose bounds touch the walker's
    // Grown ahead of use; the first counts are the result.
    std::vector<ProxyPair> _overlapping;
    std::vector<ProxyPair> _candidates;
    std::size_t _overlappingCount = 0;
    std::size_t _candidateCount = 0;
};

} // namespace engine
