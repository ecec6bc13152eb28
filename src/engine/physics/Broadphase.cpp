#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int SIZE_CLASSES = 64;
constexpr float MIN_CELL = 1e-4f;
// Cells far outside any tank (parked objects) are clamped; their boxes are still compared exactly.
constexpr float CELL_LIMIT = 1e9f;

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

std::uint32_t HashCell(int x, int y, int z) {
    return (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^
           (static_cast<std::uint32_t>(z) * 83492791u);
}

} // namespace

const std::vector<ProxyPair>& Broadphase::FindPairs(std::span<const Aabb> bounds,
                                                    std::span<const std::uint8_t> layers,
                                                    std::span<const std::uint8_t> triggers,
                                                    const LayerMatrix& matrix) {
    auto count = static_cast<std::uint32_t>(bounds.size());
    _pairs.clear();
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
        bin.cellSize = std::max(bin.cellSize, extent);
        _binOfProxy[i] = static_cast<std::uint32_t>(binIndex);
    }

    std::uint32_t memberTotal = 0;
    std::uint32_t bucketTotal = 0;
    for (Bin& bin : _bins) {
        bin.memberOffset = memberTotal;
        memberTotal += bin.count;
        std::uint32_t buckets = 16;
        while (buckets < bin.count * 2) {
            buckets *= 2;
        }
        bin.bucketOffset = bucketTotal;
        bin.bucketMask = buckets - 1;
        bucketTotal += buckets + 1;
        bin.count = 0;
    }
    _members.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Bin& bin = _bins[_binOfProxy[i]];
        _members[bin.memberOffset + bin.count++] = i;
    }
    _entries.resize(count);
    _bucketStarts.resize(bucketTotal);
    for (Bin& bin : _bins) {
        BuildBin(bin, bounds);
    }

    for (std::size_t p = 0; p < _bins.size(); ++p) {
        for (std::size_t q = p; q < _bins.size(); ++q) {
            const Bin& first = _bins[p];
            const Bin& second = _bins[q];
            if ((!first.trigger && !second.trigger) || !matrix.Meets(first.layer, second.layer)) {
                continue;
            }
            if (p == q) {
                for (std::uint32_t m = 0; m < first.count; ++m) {
                    Query(first, _members[first.memberOffset + m], _members[first.memberOffset + m], bounds);
                }
                continue;
            }
            // Walk the bin with the smaller cells and look into the other: a walker's box then spans at
            // most three of the other bin's cells along each axis.
            bool firstWalks = first.cellSize < second.cellSize ||
                              (first.cellSize == second.cellSize && first.count <= second.count);
            const Bin& walker = firstWalks ? first : second;
            const Bin& looked = firstWalks ? second : first;
            for (std::uint32_t m = 0; m < walker.count; ++m) {
                Query(looked, _members[walker.memberOffset + m], UINT32_MAX, bounds);
            }
        }
    }
    return _pairs;
}

void Broadphase::BuildBin(Bin& bin, std::span<const Aabb> bounds) {
    bin.cellSize = std::max(bin.cellSize, MIN_CELL);
    float inverse = 1.0f / bin.cellSize;
    std::uint32_t buckets = bin.bucketMask + 1;
    _bucketFill.assign(buckets, 0);
    auto cellOfCenter = [&](std::uint32_t proxy) {
        glm::vec3 center = 0.5f * (bounds[proxy].min + bounds[proxy].max);
        return Entry{proxy,
                     {CellOf(center.x, inverse), CellOf(center.y, inverse), CellOf(center.z, inverse)}};
    };
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        Entry entry = cellOfCenter(_members[bin.memberOffset + m]);
        ++_bucketFill[HashCell(entry.cell[0], entry.cell[1], entry.cell[2]) & bin.bucketMask];
    }
    std::uint32_t* starts = &_bucketStarts[bin.bucketOffset];
    std::uint32_t running = 0;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        starts[b] = running;
        running += _bucketFill[b];
        _bucketFill[b] = 0;
    }
    starts[buckets] = running;
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        Entry entry = cellOfCenter(_members[bin.memberOffset + m]);
        std::uint32_t bucket = HashCell(entry.cell[0], entry.cell[1], entry.cell[2]) & bin.bucketMask;
        _entries[bin.memberOffset + starts[bucket] + _bucketFill[bucket]++] = entry;
    }
}

void Broadphase::Query(const Bin& bin, std::uint32_t proxy, std::uint32_t above,
                       std::span<const Aabb> bounds) {
    // Members are stored by their centres, and no member reaches further than half a cell from its centre.
    float reach = 0.5f * bin.cellSize;
    float inverse = 1.0f / bin.cellSize;
    const Aabb& box = bounds[proxy];
    int low[3];
    int high[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = CellOf(box.min[i] - reach, inverse);
        high[i] = CellOf(box.max[i] + reach, inverse);
    }
    const std::uint32_t* starts = &_bucketStarts[bin.bucketOffset];
    const Entry* entries = &_entries[bin.memberOffset];
    for (int x = low[0]; x <= high[0]; ++x) {
        for (int y = low[1]; y <= high[1]; ++y) {
            for (int z = low[2]; z <= high[2]; ++z) {
                std::uint32_t bucket = HashCell(x, y, z) & bin.bucketMask;
                for (std::uint32_t e = starts[bucket]; e < starts[bucket + 1]; ++e) {
                    const Entry& entry = entries[e];
                    if (entry.cell[0] != x || entry.cell[1] != y || entry.cell[2] != z) {
                        continue;
                    }
                    std::uint32_t other = entry.proxy;
                    if ((above != UINT32_MAX && other <= above) || !AabbsOverlap(box, bounds[other])) {
                        continue;
                    }
                    _pairs.push_back(proxy < other ? ProxyPair{proxy, other} : ProxyPair{other, proxy});
                }
            }
        }
    }
}

} // namespace engine
