#pragma once

#include <cstdint>

namespace engine {

/// The one shared random generator of the process (PCG32: the same sequence on every platform).
/// Seeded from the system at start unless Seed is called (the app's --seed). Main thread only.
class Random {
public:
    /// Restarts the sequence from `seed`: the same seed gives the same numbers everywhere.
    static void Seed(std::uint64_t seed);
    /// Seeds from the system's entropy source.
    static void SeedFromSystem();
    /// The next 32 random bits.
    static std::uint32_t NextBits();
};

/// Uniform real in [a, b], both ends included.
float R(float a, float b);

/// Uniform integer from a to b - 1; gives a when b <= a.
int Ri(int a, int b);

} // namespace engine
