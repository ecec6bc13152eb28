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
/// Proxies are sorted into bins by layer, by being a trigger or not and by size (within a factor of two);
/// each bin is a spatial hash with cells as large as its largest box, holding each proxy once, by its centre.
/// A proxy then looks only at bins whose layer its own layer meets, through the few cells its box (grown by
/// the other bin's half cell) covers, so the cost follows the number of near neighbours rather than the
/// square of the count. Keeps its buffers between calls: no allocation once the sizes have settled.
class Broadphase {
public:
    /// Every pair of proxies whose boxes overlap (touching counts), whose layers (0..31) meet and of which at
    /// least one is a trigger (`triggers[i]` non-zero), each once, lower index first, in an order that
    /// depends only on the input. The result lives until the next call.
    const std::vector<ProxyPair>& FindPairs(std::span<const Aabb> bounds,
                                            std::span<const std::uint8_t> layers,
                                            std::span<const std::uint8_t> triggers,
                                            const LayerMatrix& matrix);

private:
    struct Bin {
        int layer = 0;
        bool trigger = false;
        std::uint32_t count = 0;
        float cellSize = 0.0f;
        std::uint32_t memberOffset = 0;
        std::uint32_t bucketOffset = 0;
        std::uint32_t bucketMask = 0;
    };
    struct Entry {
        std::uint32_t proxy;
        int cell[3];
    };

    void BuildBin(Bin& bin, std::span<const Aabb> bounds);
    void Query(const Bin& bin, std::uint32_t proxy, std::uint32_t above, std::span<const Aabb> bounds);

    std::vector<Bin> _bins;
    std::vector<int> _binOfKey;
    std::vector<std::uint32_t> _binOfProxy;
    std::vector<std::uint32_t> _members;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _bucketStarts;
    std::vector<std::uint32_t> _bucketFill;
    std::vector<ProxyPair> _pairs;
};

} // namespace engine
