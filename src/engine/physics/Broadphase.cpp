#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int SIZE_CLASSES = 64;
constexpr float MIN_CELL = 1e-4f;
constexpr std::uint32_t SMALL_BIN = 4;
// Cells beyond the range of the stored 21-bit coordinates are clamped together; their shapes are still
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

// A cell's three coordinates packed into one key; never EMPTY_CELL, whose top bit is set.
std::uint64_t CellKey(int x, int y, int z) {
    constexpr std::uint64_t MASK = (std::uint64_t{1} << CELL_BITS) - 1;
    return (static_cast<std::uint64_t>(x) & MASK) << (2 * CELL_BITS) |
           (static_cast<std::uint64_t>(y) & MASK) << CELL_BITS | (static_cast<std::uint64_t>(z) & MASK);
}

std::uint32_t HomeOf(std::uint64_t key, std::uint32_t mask) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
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
    std::uint32_t cellTotal = 0;
    std::uint32_t largest = 0;
    for (Bin& bin : _bins) {
        bin.memberOffset = memberTotal;
        memberTotal += bin.count;
        largest = std::max(largest, bin.count);
        // At most half full: probe runs stay short and a missing cell soon meets an empty slot.
        std::uint32_t slots = 16;
        while (slots < bin.count * 2) {
            slots *= 2;
        }
        bin.cellOffset = cellTotal;
        bin.cellMask = slots - 1;
        cellTotal += slots;
        bin.count = 0;
    }
    _members.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Bin& bin = _bins[_binOfProxy[i]];
        _members[bin.memberOffset + bin.count++] = i;
    }
    _cellOfMember.resize(count);
    _shapes.resize(count);
    _infos.resize(count);
    _cells.resize(cellTotal);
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
    Cell* cells = &_cells[bin.cellOffset];
    std::fill(cells, cells + bin.cellMask + 1, Cell{});
    const std::uint32_t* members = &_members[bin.memberOffset];
    std::uint32_t* cellOfMember = &_cellOfMember[bin.memberOffset];
    // Count the members of each cell, then give each cell its run of entries, then fill the runs in the
    // order of the members.
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        glm::vec3 center = proxies[members[m]].shape.center;
        std::uint64_t key =
            CellKey(CellOf(center.x, inverse), CellOf(center.y, inverse), CellOf(center.z, inverse));
        std::uint32_t slot = HomeOf(key, bin.cellMask);
        while (cells[slot].key != key && cells[slot].key != EMPTY_CELL) {
            slot = (slot + 1) & bin.cellMask;
        }
        cells[slot].key = key;
        ++cells[slot].end;
        cellOfMember[m] = slot;
    }
    std::uint32_t running = 0;
    for (std::uint32_t slot = 0; slot <= bin.cellMask; ++slot) {
        cells[slot].begin = running;
        running += cells[slot].end;
        cells[slot].end = cells[slot].begin;
    }
    RoundShape* shapes = &_shapes[bin.memberOffset];
    EntryInfo* infos = &_infos[bin.memberOffset];
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        const BroadphaseProxy& proxy = proxies[members[m]];
        std::uint32_t position = cells[cellOfMember[m]].end++;
        shapes[position] = proxy.shape;
        infos[position] = EntryInfo{members[m], proxy.group};
    }
}

const Broadphase::Cell* Broadphase::FindCell(const Bin& bin, int x, int y, int z) const {
    const Cell* cells = &_cells[bin.cellOffset];
    std::uint64_t key = CellKey(x, y, z);
    for (std::uint32_t slot = HomeOf(key, bin.cellMask);; slot = (slot + 1) & bin.cellMask) {
        if (cells[slot].key == key) {
            return &cells[slot];
        }
        if (cells[slot].key == EMPTY_CELL) {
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
    std::uint32_t* near = _near.data();
    std::uint32_t found = 0;
    // Gathers the entries of [begin, end) whose bounding spheres touch the walker's. Every entry is
    // written out and the count advances only for a touching one, so there is no branch per entry.
    auto gather = [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t e = begin; e < end; ++e) {
            glm::vec3 between = shapes[e].center - query.center;
            float reach = shapes[e].reach + query.reach;
            near[found] = e;
            found += glm::dot(between, between) <= reach * reach ? 1 : 0;
        }
    };
    bool sameBin = &walker == &looked;
    if (!sameBin && looked.count <= SMALL_BIN) {
        // A bin of a few large shapes (the tank's bounds): testing them all beats visiting their cells.
        gather(0, looked.count);
    } else {
        // Members are stored by their centres, and none reaches further than the bin's largest reach.
        float reach = query.reach + looked.maxReach;
        float inverse = looked.inverseCell;
        int low[3];
        int high[3];
        int own[3];
        for (int i = 0; i < 3; ++i) {
            low[i] = CellOf(query.center[i] - reach, inverse);
            high[i] = CellOf(query.center[i] + reach, inverse);
            own[i] = CellOf(query.center[i], inverse);
        }
        // Within one bin every pair is found once: from the cell that comes first (by x, then y, then z),
        // or within a shared cell by the entry stored first.
        for (int x = sameBin ? own[0] : low[0]; x <= high[0]; ++x) {
            bool ownX = sameBin && x == own[0];
            for (int y = ownX ? own[1] : low[1]; y <= high[1]; ++y) {
                bool ownXY = ownX && y == own[1];
                for (int z = ownXY ? own[2] : low[2]; z <= high[2]; ++z) {
                    if (const Cell* cell = FindCell(looked, x, y, z)) {
                        bool ownCell = ownXY && z == own[2];
                        gather(ownCell ? position + 1 : cell->begin, cell->end);
                    }
                }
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
