#pragma once

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <string>

/// Writes `clip` as a 16-bit PCM WAV file (samples beyond full scale are clamped). Returns an empty text on
/// success, otherwise what went wrong.
[[nodiscard]] std::string WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip);
