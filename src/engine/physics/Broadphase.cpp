#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int SIZE_CLASSES = 64;
constexpr float MIN_CELL = 1e-4f;
constexpr std::uint32_t SMALL_BIN = 4;
// Cells beyond the range of the stored 16-bit coordinates are clamped together; their boxes are still
// compared exactly, and storing and looking up clamp alike.
constexpr float CELL_LIMIT = 32767.0f;

float Extent(const Aabb& box) {
    glm::vec3 size = box.max - box.min;
    return std::max({size.x, size.y, size.z});
}

int SizeClass(float extent) {
    if (!(extent > MIN_CELL)) {
        return 0;
    }
    return std::clamp(std::ilogb(extent) + SIZE_CLASSES / 2, 0, SIZE_CLASSES - 1);
}

int CellOf(float coordinate, float inverseCell) {
    return static_cast<int>(std::clamp(std::floor(coordinate * inverseCell), -CELL_LIMIT, CELL_LIMIT));
}

// A cell's three coordinates (each within the 16-bit range) packed into one key; never EMPTY_CELL.
std::uint64_t CellKey(int x, int y, int z) {
    return std::uint64_t{static_cast<std::uint16_t>(x)} << 32 |
           std::uint64_t{static_cast<std::uint16_t>(y)} << 16 | std::uint64_t{static_cast<std::uint16_t>(z)};
}

std::uint32_t HomeOf(std::uint64_t key, std::uint32_t mask) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

std::span<const ProxyPair> Broadphase::FindPairs(std::span<const Aabb> bounds,
                                                 std::span<const std::uint8_t> layers,
                                                 std::span<const std::uint8_t> triggers,
                                                 const LayerMatrix& matrix) {
    auto count = static_cast<std::uint32_t>(bounds.size());
    _pairCount = 0;
    _bins.clear();
    _binOfKey.assign(static_cast<std::size_t>(LayerMatrix::LAYER_COUNT) * 2 * SIZE_CLASSES, -1);
    _binOfProxy.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        int layer = layers[i] & 31;
        bool trigger = triggers[i] != 0;
        float extent = Extent(bounds[i]);
        int group = layer * 2 + (trigger ? 1 : 0);
        int& binIndex = _binOfKey[static_cast<std::size_t>(group * SIZE_CLASSES + SizeClass(extent))];
        if (binIndex < 0) {
            binIndex = static_cast<int>(_bins.size());
            _bins.push_back(Bin{.layer = layer, .trigger = trigger});
        }
        Bin& bin = _bins[static_cast<std::size_t>(binIndex)];
        ++bin.count;
        bin.maxExtent = std::max(bin.maxExtent, extent);
        _binOfProxy[i] = static_cast<std::uint32_t>(binIndex);
    }

    std::uint32_t memberTotal = 0;
    std::uint32_t cellTotal = 0;
    for (Bin& bin : _bins) {
        bin.memberOffset = memberTotal;
        memberTotal += bin.count;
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
    // Decide first which bin looks into which, so that only the bins looked into get their cells.
    _jobs.clear();
    for (std::uint32_t p = 0; p < _bins.size(); ++p) {
        for (std::uint32_t q = p; q < _bins.size(); ++q) {
            Bin& first = _bins[p];
            Bin& second = _bins[q];
            if ((!first.trigger && !second.trigger) || !matrix.Meets(first.layer, second.layer)) {
                continue;
            }
            // Walk the bin with the smaller boxes and look into the other: a walker's box, grown by the
            // other's reach, then spans at most three of the other bin's cells along each axis.
            bool firstWalks = first.maxExtent < second.maxExtent ||
                              (first.maxExtent == second.maxExtent && first.count <= second.count);
            Job job = firstWalks ? Job{p, q} : Job{q, p};
            _bins[job.looked].looked = true;
            _jobs.push_back(job);
        }
    }
    _entries.resize(count);
    _cellOfMember.resize(count);
    _cells.resize(cellTotal);
    for (Bin& bin : _bins) {
        if (bin.looked) {
            BuildBin(bin, bounds);
        }
    }
    for (const Job& job : _jobs) {
        const Bin& walker = _bins[job.walker];
        const Bin& looked = _bins[job.looked];
        for (std::uint32_t m = 0; m < walker.count; ++m) {
            Query(looked, _members[walker.memberOffset + m], job.walker == job.looked, bounds);
        }
    }
    return {_pairs.data(), _pairCount};
}

void Broadphase::BuildBin(Bin& bin, std::span<const Aabb> bounds) {
    bin.cellSize = std::max(bin.maxExtent, MIN_CELL);
    float inverse = 1.0f / bin.cellSize;
    Cell* cells = &_cells[bin.cellOffset];
    std::fill(cells, cells + bin.cellMask + 1, Cell{});
    // Count the members of each cell, then give each cell its run of entries, then fill the runs in the
    // order of the members.
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        const Aabb& box = bounds[_members[bin.memberOffset + m]];
        glm::vec3 center = 0.5f * (box.min + box.max);
        std::uint64_t key =
            CellKey(CellOf(center.x, inverse), CellOf(center.y, inverse), CellOf(center.z, inverse));
        std::uint32_t slot = HomeOf(key, bin.cellMask);
        while (cells[slot].key != key && cells[slot].key != EMPTY_CELL) {
            slot = (slot + 1) & bin.cellMask;
        }
        cells[slot].key = key;
        ++cells[slot].end;
        _cellOfMember[bin.memberOffset + m] = slot;
    }
    std::uint32_t running = 0;
    for (std::uint32_t slot = 0; slot <= bin.cellMask; ++slot) {
        cells[slot].begin = running;
        running += cells[slot].end;
        cells[slot].end = cells[slot].begin;
    }
    Entry* entries = &_entries[bin.memberOffset];
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        std::uint32_t proxy = _members[bin.memberOffset + m];
        entries[cells[_cellOfMember[bin.memberOffset + m]].end++] = Entry{bounds[proxy], proxy};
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

void Broadphase::Emit(std::uint32_t a, std::uint32_t b) {
    if (_pairCount == _pairs.size()) {
        _pairs.resize(std::max<std::size_t>(64, 2 * _pairs.size()));
    }
    _pairs[_pairCount++] = a < b ? ProxyPair{a, b} : ProxyPair{b, a};
}

void Broadphase::Query(const Bin& bin, std::uint32_t proxy, bool sameBin, std::span<const Aabb> bounds) {
    // Members are stored by their centres, and none reaches further than half the bin's largest extent
    // from its centre.
    float reach = 0.5f * bin.maxExtent;
    float inverse = 1.0f / bin.cellSize;
    const Aabb box = bounds[proxy];
    int low[3];
    int high[3];
    int own[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = CellOf(box.min[i] - reach, inverse);
        high[i] = CellOf(box.max[i] + reach, inverse);
        own[i] = CellOf(0.5f * (box.min[i] + box.max[i]), inverse);
    }
    const Entry* entries = &_entries[bin.memberOffset];
    if (!sameBin && bin.count <= SMALL_BIN) {
        // A bin of a few large boxes (the tank's bounds): testing them all beats visiting their cells.
        for (std::uint32_t e = 0; e < bin.count; ++e) {
            if (AabbsOverlap(box, entries[e].box)) {
                Emit(proxy, entries[e].proxy);
            }
        }
        return;
    }
    // Each member of the bin pairs at most once below (in its own cell), and the loop writes one past
    // the pairs it keeps, which bounds the room it needs.
    std::size_t room = _pairCount + bin.count + 1;
    if (room > _pairs.size()) {
        _pairs.resize(std::max(room, 2 * _pairs.size()));
    }
    ProxyPair* out = _pairs.data();
    std::size_t found = _pairCount;
    // Within one bin every pair is found once: from the cell that comes first (by x, then y, then z), or
    // within a shared cell by the lower proxy.
    for (int x = sameBin ? own[0] : low[0]; x <= high[0]; ++x) {
        bool ownX = sameBin && x == own[0];
        for (int y = ownX ? own[1] : low[1]; y <= high[1]; ++y) {
            bool ownXY = ownX && y == own[1];
            for (int z = ownXY ? own[2] : low[2]; z <= high[2]; ++z) {
                bool ownCell = ownXY && z == own[2];
                const Cell* cell = FindCell(bin, x, y, z);
                if (cell == nullptr) {
                    continue;
                }
                // Every member of the cell is written out and the count advances only for a pair, so there
                // is no branch per member.
                const Entry* end = entries + cell->end;
                for (const Entry* entry = entries + cell->begin; entry != end; ++entry) {
                    const Aabb& other = entry->box;
                    bool pair = (box.min.x <= other.max.x) & (other.min.x <= box.max.x) &
                                (box.min.y <= other.max.y) & (other.min.y <= box.max.y) &
                                (box.min.z <= other.max.z) & (other.min.z <= box.max.z) &
                                (!ownCell || entry->proxy > proxy);
                    out[found] = proxy < entry->proxy ? ProxyPair{proxy, entry->proxy}
                                                      : ProxyPair{entry->proxy, proxy};
                    found += pair ? 1 : 0;
                }
            }
        }
    }
    _pairCount = found;
}

} // namespace engine
