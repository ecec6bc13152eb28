#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int SIZE_CLASSES = 64;
constexpr float MIN_CELL = 1e-4f;
constexpr std::uint32_t SMALL_BIN = 4;
constexpr std::uint32_t LEFT_OUT = ~std::uint32_t{0};
// Columns beyond the range of the stored 21-bit coordinates are clamped together; their shapes are still
// compared exactly, and storing and looking up clamp alike.
constexpr int CELL_BITS = 21;
constexpr float CELL_LIMIT = static_cast<float>((1 << (CELL_BITS - 1)) - 1);

int SizeClass(float reach) {
    if (!(reach > MIN_CELL)) {
        return 0;
    }
    return std::clamp(std::ilogb(reach) + SIZE_CLASSES / 2, 0, SIZE_CLASSES - 1);
}

int CellOf(float coordinate, float inverseCell) {
    return static_cast<int>(std::clamp(std::floor(coordinate * inverseCell), -CELL_LIMIT, CELL_LIMIT));
}

// A column's two coordinates packed into one key; never EMPTY_COLUMN, whose top bit is set.
std::uint64_t ColumnKey(int x, int y) {
    constexpr std::uint64_t MASK = (std::uint64_t{1} << CELL_BITS) - 1;
    return (static_cast<std::uint64_t>(x) & MASK) << CELL_BITS | (static_cast<std::uint64_t>(y) & MASK);
}

std::uint32_t HomeOf(std::uint64_t key, std::uint32_t mask) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The position of the first height in [begin, end) (sorted) that is at or above `z`. Columns are short:
// counting the heights below, which vectorises and has no branches on the data, beats a binary search,
// whose every step waits for the one before. Long columns (a row of parked bodies) are searched.
std::uint32_t FirstAtOrAbove(const float* heights, std::uint32_t begin, std::uint32_t end, float z) {
    constexpr std::uint32_t SHORT_COLUMN = 64;
    if (end - begin > SHORT_COLUMN) {
        return static_cast<std::uint32_t>(std::lower_bound(heights + begin, heights + end, z) - heights);
    }
    std::uint32_t below = 0;
    for (std::uint32_t e = begin; e < end; ++e) {
        below += heights[e] < z ? 1 : 0;
    }
    return begin + below;
}

} // namespace

Broadphase::Pairs Broadphase::FindPairs(std::span<const BroadphaseProxy> proxies, const LayerMatrix& matrix) {
    auto count = static_cast<std::uint32_t>(proxies.size());
    _overlapping.clear();
    _candidates.clear();
    _bins.clear();
    _binOfKey.assign(static_cast<std::size_t>(LayerMatrix::LAYER_COUNT) * 4 * SIZE_CLASSES, -1);
    _binOfProxy.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const BroadphaseProxy& proxy = proxies[i];
        // A shape with no place (not a finite number) meets nothing; left in, it would break the order
        // the columns are sorted by.
        const glm::vec3& center = proxy.shape.center;
        if (!std::isfinite(center.x + center.y + center.z + proxy.shape.reach)) {
            _binOfProxy[i] = LEFT_OUT;
            continue;
        }
        int layer = proxy.layer & 31;
        int group = (layer * 2 + (proxy.trigger ? 1 : 0)) * 2 + (proxy.box ? 1 : 0);
        int& binIndex =
            _binOfKey[static_cast<std::size_t>(group * SIZE_CLASSES + SizeClass(proxy.shape.reach))];
        if (binIndex < 0) {
            binIndex = static_cast<int>(_bins.size());
            _bins.push_back(Bin{.layer = layer, .trigger = proxy.trigger, .box = proxy.box});
        }
        Bin& bin = _bins[static_cast<std::size_t>(binIndex)];
        ++bin.count;
        bin.maxReach = std::max(bin.maxReach, proxy.shape.reach);
        _binOfProxy[i] = static_cast<std::uint32_t>(binIndex);
    }

    std::uint32_t memberTotal = 0;
    std::uint32_t columnTotal = 0;
    std::uint32_t largest = 0;
    for (Bin& bin : _bins) {
        bin.memberOffset = memberTotal;
        memberTotal += bin.count;
        largest = std::max(largest, bin.count);
        // At most half full: probe runs stay short and a missing column soon meets an empty slot.
        std::uint32_t slots = 16;
        while (slots < bin.count * 2) {
            slots *= 2;
        }
        bin.columnOffset = columnTotal;
        bin.columnMask = slots - 1;
        columnTotal += slots;
        bin.count = 0;
    }
    _members.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (_binOfProxy[i] != LEFT_OUT) {
            Bin& bin = _bins[_binOfProxy[i]];
            _members[bin.memberOffset + bin.count++] = i;
        }
    }
    _columnOfMember.resize(count);
    _shapes.resize(count);
    _infos.resize(count);
    _heights.resize(count);
    _columns.resize(columnTotal);
    // A query gathers each entry of the bin it looks into at most once, and writes one past those it keeps.
    _near.resize(largest + 1);
    for (Bin& bin : _bins) {
        BuildBin(bin, proxies);
    }

    _jobs.clear();
    for (std::uint32_t p = 0; p < _bins.size(); ++p) {
        for (std::uint32_t q = p; q < _bins.size(); ++q) {
            const Bin& first = _bins[p];
            const Bin& second = _bins[q];
            if ((!first.trigger && !second.trigger) || !matrix.Meets(first.layer, second.layer)) {
                continue;
            }
            // Walk the bin with the smaller shapes and look into the other: a walker's bounding sphere,
            // grown by the other's reach, then spans at most three of the other bin's cells along each axis.
            bool firstWalks = first.maxReach < second.maxReach ||
                              (first.maxReach == second.maxReach && first.count <= second.count);
            _jobs.push_back(firstWalks ? Job{p, q} : Job{q, p});
        }
    }
    for (const Job& job : _jobs) {
        const Bin& walker = _bins[job.walker];
        const Bin& looked = _bins[job.looked];
        for (std::uint32_t position = 0; position < walker.count; ++position) {
            Query(walker, position, looked);
        }
    }
    return {_overlapping, _candidates};
}

void Broadphase::BuildBin(Bin& bin, std::span<const BroadphaseProxy> proxies) {
    bin.inverseCell = 1.0f / std::max(2.0f * bin.maxReach, MIN_CELL);
    float inverse = bin.inverseCell;
    Column* columns = &_columns[bin.columnOffset];
    std::fill(columns, columns + bin.columnMask + 1, Column{});
    const std::uint32_t* members = &_members[bin.memberOffset];
    std::uint32_t* columnOfMember = &_columnOfMember[bin.memberOffset];
    // Count the members of each column, then give each column its run of entries, fill the runs in the
    // order of the members and sort each run by height.
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        glm::vec3 center = proxies[members[m]].shape.center;
        std::uint64_t key = ColumnKey(CellOf(center.x, inverse), CellOf(center.y, inverse));
        std::uint32_t slot = HomeOf(key, bin.columnMask);
        while (columns[slot].key != key && columns[slot].key != EMPTY_COLUMN) {
            slot = (slot + 1) & bin.columnMask;
        }
        columns[slot].key = key;
        ++columns[slot].end;
        columnOfMember[m] = slot;
    }
    std::uint32_t running = 0;
    for (std::uint32_t slot = 0; slot <= bin.columnMask; ++slot) {
        columns[slot].begin = running;
        running += columns[slot].end;
        columns[slot].end = columns[slot].begin;
    }
    RoundShape* shapes = &_shapes[bin.memberOffset];
    EntryInfo* infos = &_infos[bin.memberOffset];
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        const BroadphaseProxy& proxy = proxies[members[m]];
        std::uint32_t position = columns[columnOfMember[m]].end++;
        shapes[position] = proxy.shape;
        infos[position] = EntryInfo{members[m], proxy.group};
    }
    for (std::uint32_t slot = 0; slot <= bin.columnMask; ++slot) {
        if (columns[slot].end - columns[slot].begin > 1) {
            SortColumn(shapes, infos, columns[slot].begin, columns[slot].end);
        }
    }
    float* heights = &_heights[bin.memberOffset];
    for (std::uint32_t e = 0; e < bin.count; ++e) {
        heights[e] = shapes[e].center.z;
    }
}

void Broadphase::SortColumn(RoundShape* shapes, EntryInfo* infos, std::uint32_t begin, std::uint32_t end) {
    // By z, equal heights by proxy: an order that depends only on the input. Short runs are sorted in
    // place; long ones (a row of parked bodies) through an index, to stay O(n log n).
    auto before = [&](std::uint32_t a, std::uint32_t b) {
        float za = shapes[a].center.z;
        float zb = shapes[b].center.z;
        return za < zb || (za == zb && infos[a].proxy < infos[b].proxy);
    };
    constexpr std::uint32_t SHORT_RUN = 32;
    if (end - begin <= SHORT_RUN) {
        for (std::uint32_t i = begin + 1; i < end; ++i) {
            for (std::uint32_t j = i; j > begin && before(j, j - 1); --j) {
                std::swap(shapes[j], shapes[j - 1]);
                std::swap(infos[j], infos[j - 1]);
            }
        }
        return;
    }
    _order.resize(end - begin);
    for (std::uint32_t i = begin; i < end; ++i) {
        _order[i - begin] = i;
    }
    std::sort(_order.begin(), _order.end(), before);
    _shapeScratch.resize(end - begin);
    _infoScratch.resize(end - begin);
    for (std::uint32_t i = 0; i < end - begin; ++i) {
        _shapeScratch[i] = shapes[_order[i]];
        _infoScratch[i] = infos[_order[i]];
    }
    std::copy(_shapeScratch.begin(), _shapeScratch.end(), shapes + begin);
    std::copy(_infoScratch.begin(), _infoScratch.end(), infos + begin);
}

const Broadphase::Column* Broadphase::FindColumn(const Bin& bin, int x, int y) const {
    const Column* columns = &_columns[bin.columnOffset];
    std::uint64_t key = ColumnKey(x, y);
    for (std::uint32_t slot = HomeOf(key, bin.columnMask);; slot = (slot + 1) & bin.columnMask) {
        if (columns[slot].key == key) {
            return &columns[slot];
        }
        if (columns[slot].key == EMPTY_COLUMN) {
            return nullptr;
        }
    }
}

void Broadphase::Emit(std::vector<ProxyPair>& pairs, std::uint32_t a, std::uint32_t b) {
    pairs.push_back(a < b ? ProxyPair{a, b} : ProxyPair{b, a});
}

void Broadphase::Query(const Bin& walker, std::uint32_t position, const Bin& looked) {
    const RoundShape query = _shapes[walker.memberOffset + position];
    const EntryInfo self = _infos[walker.memberOffset + position];
    const RoundShape* shapes = &_shapes[looked.memberOffset];
    const EntryInfo* infos = &_infos[looked.memberOffset];
    const float* heights = &_heights[looked.memberOffset];
    std::uint32_t* near = _near.data();
    std::uint32_t found = 0;
    // Gathers the entries from `begin` on whose bounding spheres touch the walker's, up to `end` or the
    // first one above `top`. Every entry is written out and the count advances only for a touching one,
    // so there is no branch per entry but the loop's own.
    auto gather = [&](std::uint32_t begin, std::uint32_t end, float top) {
        for (std::uint32_t e = begin; e < end && heights[e] <= top; ++e) {
            glm::vec3 between = shapes[e].center - query.center;
            float reach = shapes[e].reach + query.reach;
            near[found] = e;
            found += glm::dot(between, between) <= reach * reach ? 1 : 0;
        }
    };
    bool sameBin = &walker == &looked;
    if (!sameBin && looked.count <= SMALL_BIN) {
        // A bin of a few large shapes (the tank's bounds): testing them all beats visiting their columns.
        gather(0, looked.count, INFINITY);
    } else {
        // Members are stored by their centres, and none reaches further than the bin's largest reach.
        float reach = query.reach + looked.maxReach;
        float bottom = query.center.z - reach;
        float top = query.center.z + reach;
        float inverse = looked.inverseCell;
        int lowX = CellOf(query.center.x - reach, inverse);
        int highX = CellOf(query.center.x + reach, inverse);
        int lowY = CellOf(query.center.y - reach, inverse);
        int highY = CellOf(query.center.y + reach, inverse);
        int ownX = CellOf(query.center.x, inverse);
        int ownY = CellOf(query.center.y, inverse);
        // Within one bin every pair is found once: from the column that comes first (by x, then y), or
        // within a shared column by the entry stored first.
        for (int x = sameBin ? ownX : lowX; x <= highX; ++x) {
            bool inOwnX = sameBin && x == ownX;
            for (int y = inOwnX ? ownY : lowY; y <= highY; ++y) {
                const Column* column = FindColumn(looked, x, y);
                if (column == nullptr) {
                    continue;
                }
                if (inOwnX && y == ownY) {
                    gather(position + 1, column->end, top);
                    continue;
                }
                gather(FirstAtOrAbove(heights, column->begin, column->end, bottom), column->end, top);
            }
        }
    }
    bool boxes = walker.box || looked.box;
    for (std::uint32_t i = 0; i < found; ++i) {
        std::uint32_t e = near[i];
        if (infos[e].group == self.group) {
            continue;
        }
        if (boxes) {
            Emit(_candidates, self.proxy, infos[e].proxy);
        } else if (RoundShapesOverlap(query, shapes[e])) {
            Emit(_overlapping, self.proxy, infos[e].proxy);
        }
    }
}

} // namespace engine
