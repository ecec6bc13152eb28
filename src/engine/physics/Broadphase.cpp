#include "engine/physics/Broadphase.h"

#include "engine/core/Assert.h"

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

std::uint32_t HashColumn(int x, int y) {
    return (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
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
            // Walk the bin with the smaller boxes and look into the other: a walker's box then spans at
            // most five of the other bin's columns along x and y.
            bool firstWalks = first.maxExtent < second.maxExtent ||
                              (first.maxExtent == second.maxExtent && first.count <= second.count);
            const Bin& walker = firstWalks ? first : second;
            const Bin& looked = firstWalks ? second : first;
            for (std::uint32_t m = 0; m < walker.count; ++m) {
                Query(looked, _members[walker.memberOffset + m], UINT32_MAX, bounds);
            }
        }
    }
    return {_pairs.data(), _pairCount};
}

void Broadphase::BuildBin(Bin& bin, std::span<const Aabb> bounds) {
    bin.cellSize = std::max(0.5f * bin.maxExtent, MIN_CELL);
    float inverse = 1.0f / bin.cellSize;
    std::uint32_t buckets = bin.bucketMask + 1;
    _bucketFill.assign(buckets, 0);
    auto bucketOf = [&](std::uint32_t proxy) {
        glm::vec3 center = 0.5f * (bounds[proxy].min + bounds[proxy].max);
        return HashColumn(CellOf(center.x, inverse), CellOf(center.y, inverse)) & bin.bucketMask;
    };
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        ++_bucketFill[bucketOf(_members[bin.memberOffset + m])];
    }
    std::uint32_t* starts = &_bucketStarts[bin.bucketOffset];
    std::uint32_t running = 0;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        starts[b] = running;
        running += _bucketFill[b];
        _bucketFill[b] = 0;
    }
    starts[buckets] = running;
    Entry* entries = &_entries[bin.memberOffset];
    for (std::uint32_t m = 0; m < bin.count; ++m) {
        std::uint32_t proxy = _members[bin.memberOffset + m];
        std::uint32_t bucket = bucketOf(proxy);
        entries[starts[bucket] + _bucketFill[bucket]++] = Entry{bounds[proxy], proxy};
    }
    // Ties keep the proxy order so that the output depends only on the input.
    auto lowerZ = [](const Entry& a, const Entry& b) {
        return a.box.min.z != b.box.min.z ? a.box.min.z < b.box.min.z : a.proxy < b.proxy;
    };
    for (std::uint32_t b = 0; b < buckets; ++b) {
        if (starts[b + 1] - starts[b] > 1) {
            std::sort(entries + starts[b], entries + starts[b + 1], lowerZ);
        }
    }
}

void Broadphase::Query(const Bin& bin, std::uint32_t proxy, std::uint32_t above,
                       std::span<const Aabb> bounds) {
    // Members are stored by their centres, and none reaches further than half the bin's largest extent
    // from its centre.
    float reach = 0.5f * bin.maxExtent;
    float inverse = 1.0f / bin.cellSize;
    const Aabb box = bounds[proxy];
    int lowX = CellOf(box.min.x - reach, inverse);
    int highX = CellOf(box.max.x + reach, inverse);
    int lowY = CellOf(box.min.y - reach, inverse);
    int highY = CellOf(box.max.y + reach, inverse);
    // The walker is never larger than the bin's largest box, so its grown box spans at most five columns
    // per axis (six with rounding). Columns that share a bucket are walked once; the exact box test below
    // drops the members of other columns in the same bucket.
    constexpr int MAX_VISITS = 64;
    std::uint32_t visit[MAX_VISITS];
    int visitCount = 0;
    for (int x = lowX; x <= highX; ++x) {
        for (int y = lowY; y <= highY; ++y) {
            std::uint32_t bucket = HashColumn(x, y) & bin.bucketMask;
            if (std::find(visit, visit + visitCount, bucket) == visit + visitCount &&
                NERILO_VERIFY(visitCount < MAX_VISITS)) {
                visit[visitCount++] = bucket;
            }
        }
    }
    const std::uint32_t* starts = &_bucketStarts[bin.bucketOffset];
    const Entry* entries = &_entries[bin.memberOffset];
    // A member whose lowest z is below this cannot reach the walker's box. Columns hold about ten members,
    // so a forward scan beats a binary search, whose branches cannot be predicted.
    float firstZ = box.min.z - bin.maxExtent;
    for (int v = 0; v < visitCount; ++v) {
        const Entry* entry = entries + starts[visit[v]];
        const Entry* end = entries + starts[visit[v] + 1];
        while (entry != end && entry->box.min.z < firstZ) {
            ++entry;
        }
        const Entry* stop = entry;
        while (stop != end && stop->box.min.z <= box.max.z) {
            ++stop;
        }
        // Every candidate is written and the count advances only for overlaps: no branch per candidate.
        std::size_t room = _pairCount + static_cast<std::size_t>(stop - entry);
        if (room > _pairs.size()) {
            _pairs.resize(std::max(room, 2 * _pairs.size()));
        }
        ProxyPair* out = _pairs.data();
        for (; entry != stop; ++entry) {
            const Aabb& other = entry->box;
            bool overlap = (box.min.x <= other.max.x) & (other.min.x <= box.max.x) &
                           (box.min.y <= other.max.y) & (other.min.y <= box.max.y) &
                           (box.min.z <= other.max.z) & (above == UINT32_MAX || entry->proxy > above);
            out[_pairCount] =
                proxy < entry->proxy ? ProxyPair{proxy, entry->proxy} : ProxyPair{entry->proxy, proxy};
            _pairCount += overlap ? 1 : 0;
        }
    }
}

} // namespace engine
