#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Which of the 32 collision layers meet which. Symmetric; every pair meets until told otherwise.
class LayerMatrix {
public:
    static constexpr int LAYER_COUNT = 32;

    LayerMatrix() { _masks.fill(~std::uint32_t{0}); }

    /// Layers `a` and `b` (0..31) meet or not; out-of-range layers are ignored.
    void Set(int a, int b, bool meet) {
        if (a < 0 || b < 0 || a >= LAYER_COUNT || b >= LAYER_COUNT) {
            return;
        }
        SetBit(a, b, meet);
        SetBit(b, a, meet);
    }
    [[nodiscard]] bool Meets(int a, int b) const { return (_masks[a & 31] >> (b & 31) & 1u) != 0; }
    /// The layers that layer `a` meets, one bit per layer.
    [[nodiscard]] std::uint32_t MaskOf(int a) const { return _masks[a & 31]; }

    friend bool operator==(const LayerMatrix& a, const LayerMatrix& b) = default;

private:
    void SetBit(int row, int column, bool value) {
        std::uint32_t bit = std::uint32_t{1} << column;
        _masks[row] = value ? (_masks[row] | bit) : (_masks[row] & ~bit);
    }

    std::array<std::uint32_t, LAYER_COUNT> _masks;
};

} // namespace engine
