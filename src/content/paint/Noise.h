#pragma once

#include <cstdint>

namespace content {

/// A repeatable hash of a lattice point: the same inputs give the same value in [0, 1) everywhere.
float Hash01(int x, int y, std::uint32_t seed);

/// Smooth value noise in [0, 1] at (x, y), lattice cells of size 1. With `period` > 0 the noise repeats
/// every `period` cells in both directions, so a texture built from it tiles.
float ValueNoise(float x, float y, std::uint32_t seed, int period = 0);

/// Sum of `octaves` value-noise layers, each twice as fine and `gain` times as strong as the last,
/// normalised to [0, 1]. `period` repeats the first layer (later layers repeat in step with it).
float Fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0, float gain = 0.5f);

} // namespace content
