/*
 * Steps one generator shared by the whole process and shapes its 32-bit outputs into floats and
 * integers. The functions of Random, R and Ri draw on the same state, so an extra draw in one
 * place shifts the numbers that later callers get. First use seeds it from the system, and Seed
 * restarts it.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t increment = 0xda3e39cb94b95bdbULL;

    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rotation = static_cast<std::uint32_t>(old >> 59U);
        // The mask turns the wrapped negative into a valid shift: rotation 5 gives 27, and
        // rotation 0 gives 0.
        return (xorShifted >> rotation) | (xorShifted << ((-rotation) & 31U));
    }

    void Seed(std::uint64_t seed) {
        // Clearing the old state makes the sequence depend on the seed alone.
        state = 0;
        Next();
        state += seed;
        Next();
    }
};

Pcg32& Generator() {
    static Pcg32 generator = [] {
        Pcg32 g;
        std::random_device device;
        g.Seed((static_cast<std::uint64_t>(device()) << 32U) | device());
        return g;
    }();
    return generator;
}

} // namespace

void Random::Seed(std::uint64_t seed) {
    Generator().Seed(seed);
}

void Random::SeedFromSystem() {
    std::random_device device;
    Generator().Seed((static_cast<std::uint64_t>(device()) << 32U) | device());
}

std::uint32_t Random::NextBits() {
    return Generator().Next();
}

float R(float a, float b) {
    // 24 bits map exactly onto float's mantissa, so both 0 and 1 are reachable.
    float unit = static_cast<float>(Random::NextBits() >> 8U) / static_cast<float>((1U << 24U) - 1U);
    return a + (b - a) * unit;
}

int Ri(int a, int b) {
    if (b <= a) {
        return a;
    }
    // Lemire's multiply-and-reject gives an unbiased integer in [0, range).
    auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    std::uint64_t product = static_cast<std::uint64_t>(Random::NextBits()) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        // This is 2^32 mod range, always below range, so the division is skipped for larger low
        // words. For a range of 3 it is 1: only a low word of 0 is redrawn.
        std::uint32_t threshold = (-range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Random::NextBits()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(a + static_cast<std::int64_t>(product >> 32U));
}

} // namespace engine
