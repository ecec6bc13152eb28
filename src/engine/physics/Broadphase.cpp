#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr int SIZE_CLASSES = 64;
constexpr float MIN_CELL = 1e-4f;
constexpr std::uint32_t SMALL_BIN = 4;
// Columns beyond the range of the stored 21-bit coordinates are clamped together; their shapes are still
// compared exactly, and storing and looking up clamp alike.
constexpr int CELL_BITS = 21;
constexpr float CELL_LIMIT = static_cast<float>((1 << (CELL_BITS - 1)) - 1);

// The binary exponent of `reach`, read from its bits: every reach past MIN_CELL is a normal number, for
// which this is what std::ilogb gives, without a call into the maths library per proxy.
int SizeClass(float reach) {
    if (!(reach > MIN_CELL)) {
        return 0;
    }
    int exponent = static_cast<int>(std::bit_cast<std::uint32_t>(reach) >> 23) - 127;
    return std::clamp(exponent + SIZE_CLASSES / 2, 0, SIZE_CLASSES - 1);
}

int CellOf(float coordinate, float inverseCell) {
    return static_cast<int>(std::clamp(std::floor(coordinate * inverseCell), -CELL_LIMIT, CELL_LIMIT));
}

// A column's two coordinates packed into one key that orders by x, then y; never EMPTY_COLUMN.
std::uint64_t ColumnKey(int x, int y) {
    constexpr int BIAS = 1 << (CELL_BITS - 1);
    return static_cast<std::uint64_t>(x + BIAS) << CELL_BITS | static_cast<std::uint64_t>(y + BIAS);
}

std::uint32_t HomeOf(std::uint64_t key, std::uint32_t mask) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

struct Gathered {
    std::uint32_t found;
    std::uint32_t below; // entries at the start of the range lower than the bottom given
};

// Writes the positions in [begin, end) of the entries whose bounding spheres touch `shape`, up to `end`
// or the first one above `top`, to `near`, and counts the leading entries below `bottom` (which is no
// higher than the lowest point `shape` reaches, so these never touch). Every entry is written out and
// the counts advance only for a touching or a lower one, so there is no branch per entry but the loop's
// own, and one loop both gathers and tells how far a sweep's cursor may move up. Inlined into the sweep,
// which calls it for every near column of every walker and keeps the walker's shape in registers.
[[gnu::always_inline]] inline Gathered GatherNear(const RoundShape& shape, const RoundShape* shapes,
                                                  const float* heights, std::uint32_t begin,
                                                  std::uint32_t end, float bottom, float top,
                                                  std::uint32_t* near) {
    std::uint32_t found = 0;
    std::uint32_t below = 0;
    for (std::uint32_t e = begin; e < end && heights[e] <= top; ++e) {
        glm::vec3 between = shapes[e].center - shape.center;
        float reach = shapes[e].reach + shape.reach;
        near[found] = e;
        found += glm::dot(between, between) <= reach * reach ? 1 : 0;
        below += heights[e] < bottom ? 1 : 0;
    }
    return {found, below};
}

std::uint32_t SlotsFor(std::uint32_t count) {
    std::uint32_t slots = 16;
    while (slots < count * 2) {
        slots *= 2;
    }
    return slots;
}

} // namespace

Broadphase::Pairs Broadphase::FindPairs(std::span<const BroadphaseProxy> proxies, const LayerMatrix& matrix) {
    auto count = static_cast<std::uint32_t>(proxies.size());
    _overlappingCount = 0;
    _candidateCount = 0;
    // Only the keys of the last call's bins are in use: clearing those beats refilling the whole table.
    _binOfKey.resize(static_cast<std::size_t>(LayerMatrix::LAYER_COUNT) * 4 * SIZE_CLASSES, -1);
    for (const Bin& bin : _bins) {
        _binOfKey[bin.key] = -1;
    }
    _bins.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        const BroadphaseProxy& proxy = proxies[i];
        // A shape with no place (not a finite number) meets nothing; left in, it would break the order
        // the columns are sorted by.
        const glm::vec3& center = proxy.shape.center;
        if (!std::isfinite(center.x + center.y + center.z + proxy.shape.reach)) {
            continue;
        }
        int layer = proxy.layer & 31;
        int kind = (layer * 2 + (proxy.trigger ? 1 : 0)) * 2 + (proxy.box ? 1 : 0);
        auto key = static_cast<std::uint32_t>(kind * SIZE_CLASSES + SizeClass(proxy.shape.reach));
        int& binIndex = _binOfKey[key];
        if (binIndex < 0) {
            binIndex = static_cast<int>(_bins.size());
            _bins.push_back(Bin{.key = key, .layer = layer, .trigger = proxy.trigger, .box = proxy.box});
            if (_binMembers.size() < _bins.size()) {
                _binMembers.emplace_back();
            }
            _binMembers[static_cast<std::size_t>(binIndex)].clear();
        }
        Bin& bin = _bins[static_cast<std::size_t>(binIndex)];
        ++bin.count;
        bin.maxReach = std::max(bin.maxReach, proxy.shape.reach);
        _binMembers[static_cast<std::size_t>(binIndex)].push_back(i);
    }
    std::uint32_t largest = 0;
    for (const Bin& bin : _bins) {
        largest = std::max(largest, bin.count);
    }
    // A walker gathers each entry of the layout it looks into at most once, and writes one past those it
    // keeps.
    _near.resize(largest + 1);

    _jobs.clear();
    for (std::uint32_t p = 0; p < _bins.size(); ++p) {
        for (std::uint32_t q = p; q < _bins.size(); ++q) {
            Bin& first = _bins[p];
            Bin& second = _bins[q];
            if ((!first.trigger && !second.trigger) || !matrix.Meets(first.layer, second.layer)) {
                continue;
            }
            // Walk the bin with the smaller shapes and look into the other: then a walker's bounding
            // sphere, grown by the other's reach, spans at most three of the other's columns along x or y.
            bool firstWalks = first.maxReach < second.maxReach ||
                              (first.maxReach == second.maxReach && first.count <= second.count);
            Job job = firstWalks ? Job{p, q} : Job{q, p};
            _bins[job.looked].looked = true;
            _jobs.push_back(job);
        }
    }
    if (_layouts.size() < _bins.size()) {
        _layouts.resize(_bins.size());
    }
    for (std::uint32_t b = 0; b < _bins.size(); ++b) {
        const Bin& bin = _bins[b];
        if (bin.looked) {
            Build(_layouts[b], _binMembers[b], proxies, 1.0f / std::max(2.0f * bin.maxReach, MIN_CELL));
        }
    }
    if (_walkedLayouts.size() < _jobs.size()) {
        _walkedLayouts.resize(_jobs.size());
    }
    for (std::size_t j = 0; j < _jobs.size(); ++j) {
        Walk(_bins[_jobs[j].walker], _binMembers[_jobs[j].walker], _bins[_jobs[j].looked],
             _layouts[_jobs[j].looked], _walkedLayouts[j], proxies);
    }
    return {{_overlapping.data(), _overlappingCount}, {_candidates.data(), _candidateCount}};
}

void Broadphase::Build(Layout& layout, std::span<const std::uint32_t> members,
                       std::span<const BroadphaseProxy> proxies, float inverseCell) {
    auto count = static_cast<std::uint32_t>(members.size());
    // Members are laid out in the order the layout held them at the last step where they were in it,
    // then the new ones: shapes move little between steps, so the runs come out nearly sorted by height.
    _stamp += 2;
    if (_stamp < 2) {
        std::fill(_marks.begin(), _marks.end(), 0);
        _stamp = 2;
    }
    if (_marks.size() < proxies.size()) {
        _marks.resize(proxies.size(), 0);
    }
    for (std::uint32_t member : members) {
        _marks[member] = _stamp;
    }
    _fill.clear();
    for (std::uint32_t e = 0; e < layout.count; ++e) {
        std::uint32_t proxy = layout.infos[e].proxy;
        if (proxy < proxies.size() && _marks[proxy] == _stamp) {
            _fill.push_back(proxy);
            _marks[proxy] = _stamp + 1;
        }
    }
    for (std::uint32_t member : members) {
        if (_marks[member] == _stamp) {
            _fill.push_back(member);
        }
    }
    layout.inverseCell = inverseCell;
    layout.count = count;
    std::uint32_t slots = SlotsFor(count);
    layout.columnMask = slots - 1;
    layout.columns.assign(slots, Column{});
    layout.order.clear();
    _columnOfMember.resize(count);
    Column* columns = layout.columns.data();
    // Count the members of each column, then give the columns their runs of entries in order of their
    // coordinates (so that columns side by side lie together), fill the runs and sort each by height.
    for (std::uint32_t m = 0; m < count; ++m) {
        glm::vec3 center = proxies[_fill[m]].shape.center;
        std::uint64_t key = ColumnKey(CellOf(center.x, inverseCell), CellOf(center.y, inverseCell));
        std::uint32_t slot = HomeOf(key, layout.columnMask);
        while (columns[slot].key != key && columns[slot].key != EMPTY_COLUMN) {
            slot = (slot + 1) & layout.columnMask;
        }
        if (columns[slot].key == EMPTY_COLUMN) {
            columns[slot].key = key;
            layout.order.push_back(slot);
        }
        ++columns[slot].end;
        _columnOfMember[m] = slot;
    }
    std::sort(layout.order.begin(), layout.order.end(),
              [columns](std::uint32_t a, std::uint32_t b) { return columns[a].key < columns[b].key; });
    std::uint32_t running = 0;
    for (std::uint32_t slot : layout.order) {
        columns[slot].begin = running;
        running += columns[slot].end;
        columns[slot].end = columns[slot].begin;
    }
    _heightOrder.resize(count);
    for (std::uint32_t m = 0; m < count; ++m) {
        _heightOrder[columns[_columnOfMember[m]].end++] =
            HeightKey{proxies[_fill[m]].shape.center.z, _fill[m]};
    }
    for (std::uint32_t slot : layout.order) {
        SortByHeight(columns[slot].begin, columns[slot].end);
    }
    layout.shapes.resize(count);
    layout.infos.resize(count);
    layout.heights.resize(count);
    for (std::uint32_t e = 0; e < count; ++e) {
        const BroadphaseProxy& proxy = proxies[_heightOrder[e].proxy];
        layout.shapes[e] = proxy.shape;
        layout.infos[e] = EntryInfo{_heightOrder[e].proxy, proxy.group};
        layout.heights[e] = _heightOrder[e].z;
    }
}

void Broadphase::SortByHeight(std::uint32_t begin, std::uint32_t end) {
    // By z, equal heights by proxy: an order that depends only on the input. The runs come nearly
    // sorted, which insertion sorts in about one pass; a run that turns out far from sorted (the first
    // step, or bodies moved far) is handed to std::sort so that it stays O(n log n).
    auto before = [](const HeightKey& a, const HeightKey& b) {
        return a.z < b.z || (a.z == b.z && a.proxy < b.proxy);
    };
    HeightKey* keys = _heightOrder.data();
    std::uint32_t budget = 8 * (end - begin) + 64;
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        HeightKey key = keys[i];
        std::uint32_t j = i;
        for (; j > begin && before(key, keys[j - 1]); --j) {
            keys[j] = keys[j - 1];
            if (--budget == 0) {
                keys[j - 1] = key;
                std::sort(keys + begin, keys + end, before);
                return;
            }
        }
        keys[j] = key;
    }
}

const Broadphase::Column* Broadphase::FindColumn(const Layout& layout, int x, int y) {
    const Column* columns = layout.columns.data();
    std::uint64_t key = ColumnKey(x, y);
    for (std::uint32_t slot = HomeOf(key, layout.columnMask);; slot = (slot + 1) & layout.columnMask) {
        if (columns[slot].key == key) {
            return &columns[slot];
        }
        if (columns[slot].key == EMPTY_COLUMN) {
            return nullptr;
        }
    }
}

void Broadphase::Walk(const Bin& walker, std::span<const std::uint32_t> members, const Bin& looked,
                      const Layout& into, Layout& walkedLayout, std::span<const BroadphaseProxy> proxies) {
    bool sameBin = &walker == &looked;
    bool boxes = walker.box || looked.box;
    if (!sameBin && looked.count <= SMALL_BIN) {
        // A bin of a few large shapes (the tank's bounds): testing them all beats visiting their columns.
        for (std::uint32_t proxy : members) {
            const RoundShape& shape = proxies[proxy].shape;
            Decide(shape, EntryInfo{proxy, proxies[proxy].group}, into,
                   GatherNear(shape, into.shapes.data(), into.heights.data(), 0, into.count, -INFINITY,
                              INFINITY, _near.data())
                       .found,
                   boxes);
        }
        return;
    }
    const Layout* walked = &into;
    if (!sameBin) {
        Build(walkedLayout, members, proxies, into.inverseCell);
        walked = &walkedLayout;
    }
    for (std::uint32_t slot : walked->order) {
        Sweep(*walked, walked->columns[slot], into, looked.maxReach, walker.maxReach, sameBin, boxes);
    }
}

void Broadphase::Sweep(const Layout& walked, const Column& column, const Layout& into, float lookedReach,
                       float walkerReach, bool sameBin, bool boxes) {
    float inverse = into.inverseCell;
    // The columns that some entry of this one reaches. Within one bin every pair is found once: from the
    // column that comes first (by x, then y), or within a column by the lower entry.
    int lowX = std::numeric_limits<int>::max();
    int highX = std::numeric_limits<int>::min();
    int lowY = lowX;
    int highY = highX;
    if (_ranges.size() < column.end - column.begin) {
        _ranges.resize(column.end - column.begin);
    }
    for (std::uint32_t w = column.begin; w < column.end; ++w) {
        const RoundShape& shape = walked.shapes[w];
        float reach = shape.reach + lookedReach;
        CellRange range{CellOf(shape.center.x - reach, inverse), CellOf(shape.center.x + reach, inverse),
                        CellOf(shape.center.y - reach, inverse), CellOf(shape.center.y + reach, inverse)};
        _ranges[w - column.begin] = range;
        lowX = std::min(lowX, range.lowX);
        highX = std::max(highX, range.highX);
        lowY = std::min(lowY, range.lowY);
        highY = std::max(highY, range.highY);
    }
    int ownX = CellOf(walked.shapes[column.begin].center.x, inverse);
    int ownY = CellOf(walked.shapes[column.begin].center.y, inverse);
    _neighbours.clear();
    for (int x = lowX; x <= highX; ++x) {
        for (int y = lowY; y <= highY; ++y) {
            if (sameBin && !(x > ownX || (x == ownX && y > ownY))) {
                continue;
            }
            if (const Column* near = FindColumn(into, x, y)) {
                _neighbours.push_back(Neighbour{x, y, near->begin, near->end});
            }
        }
    }
    // The entries come in order of z, and so do the bottoms of their reach when every one is taken as
    // far as the widest: each cursor only moves up.
    float sweepReach = walkerReach + lookedReach;
    const RoundShape* shapes = into.shapes.data();
    const float* heights = into.heights.data();
    for (std::uint32_t w = column.begin; w < column.end; ++w) {
        const RoundShape shape = walked.shapes[w];
        float reach = shape.reach + lookedReach;
        float bottom = shape.center.z - sweepReach;
        float top = shape.center.z + reach;
        const CellRange range = _ranges[w - column.begin];
        std::uint32_t* near = _near.data();
        std::uint32_t found =
            sameBin ? GatherNear(shape, shapes, heights, w + 1, column.end, -INFINITY, top, near).found : 0;
        for (Neighbour& neighbour : _neighbours) {
            // A column out of this walker's reach gets an empty run rather than a branch of its own.
            bool inRange = (neighbour.x >= range.lowX) & (neighbour.x <= range.highX) &
                           (neighbour.y >= range.lowY) & (neighbour.y <= range.highY);
            std::uint32_t end = inRange ? neighbour.end : neighbour.cursor;
            Gathered gathered =
                GatherNear(shape, shapes, heights, neighbour.cursor, end, bottom, top, near + found);
            found += gathered.found;
            neighbour.cursor += gathered.below;
        }
        Decide(shape, walked.infos[w], into, found, boxes);
    }
}

void Broadphase::Decide(RoundShape shape, EntryInfo self, const Layout& into, std::uint32_t found,
                        bool boxes) {
    std::vector<ProxyPair>& pairs = boxes ? _candidates : _overlapping;
    std::size_t& count = boxes ? _candidateCount : _overlappingCount;
    if (pairs.size() < count + found) {
        pairs.resize(std::max(count + found, 2 * pairs.size()));
    }
    // Every near entry is written out and the count advances only for a pair, as in the gathering.
    ProxyPair* out = pairs.data();
    std::size_t kept = count;
    auto keep = [&](std::uint32_t e, auto decided) {
        const EntryInfo& other = into.infos[e];
        // Which of the two comes first is a coin toss, so they are swapped by a mask, not a branch.
        std::uint32_t swap = (self.proxy ^ other.proxy) & (0u - (self.proxy > other.proxy ? 1u : 0u));
        out[kept] = ProxyPair{self.proxy ^ swap, other.proxy ^ swap};
        kept += (other.group != self.group) & decided(e) ? 1 : 0;
    };
    // Pairs with a box are left to the caller: their loop does no shape test at all.
    if (boxes) {
        for (std::uint32_t i = 0; i < found; ++i) {
            keep(_near[i], [](std::uint32_t) { return true; });
        }
    } else {
        for (std::uint32_t i = 0; i < found; ++i) {
            keep(_near[i], [&](std::uint32_t e) { return RoundShapesOverlap(shape, into.shapes[e]); });
        }
    }
    count = kept;
}

} // namespace engine
