#pragma once

#include <complex>
#include <vector>

namespace content {

/// In-place radix-2 FFT (forward, unscaled); the size is a power of two.
void Fft(std::vector<std::complex<double>>& x);

} // namespace content
