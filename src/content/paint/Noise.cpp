/*
 * Repeatable noise in three layers: an integer hash fixes a value at each lattice point, value
 * noise blends the four around a sample, and a sum stacks that at doubling frequencies. No state
 * is kept between calls, so results depend on the arguments alone.
 */
#include "content/paint/Noise.h"

#include <cmath>

namespace content {
namespace {

int Wrap(int value, int period) {
    if (period <= 0) {
        return value;
    }
    int r = value % period;
    // The remainder takes the sign of `value`: -1 with period 4 gives -1, moved up to 3.
    return r < 0 ? r + period : r;
}

// Slope is zero at 0 and 1, so neighbouring cells join without a crease.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

float Hash01(int x, int y, std::uint32_t seed) {
    // A small integer mixer (xorshift-multiply): cheap, and the same on every compiler.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The 24 bits kept fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, std::uint32_t seed, int period) {
    // Floor, unlike a bare cast, keeps fractions positive: -0.25 lies in cell -1 at 0.75.
    float fx = std::floor(x);
    float fy = std::floor(y);
    float tx = Smooth(x - fx);
    float ty = Smooth(y - fy);
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (period > 0) {
        // One division per axis: the next lattice point wraps by comparison.
        x0 = Wrap(x0, period);
        y0 = Wrap(y0, period);
        x1 = x0 + 1 == period ? 0 : x0 + 1;
        y1 = y0 + 1 == period ? 0 : y0 + 1;
    }
    float a = Hash01(x0, y0, seed);
    float b = Hash01(x1, y0, seed);
    float c = Hash01(x0, y1, seed);
    float d = Hash01(x1, y1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int period, float gain) {
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u, period);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // Doubles with the coordinates, so each layer still tiles over the first one's span; 0
        // stays unwrapped.
        period *= 2;
    }
    // Needs `octaves` of at least 1; three at gain 0.5 divide by 1.75.
    return sum / norm;
}

} // namespace content
