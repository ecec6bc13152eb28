#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

/// Writes a 16-bit PCM WAV file as the sound is made, so that an hour never has to be held in memory.
/// Samples beyond full scale are clamped.
class WavWriter {
public:
    /// Opens `path` for `channels` channels at `sampleRate`; Error() says whether that worked.
    WavWriter(const std::filesystem::path& path, int sampleRate, int channels);
    /// Appends interleaved float samples.
    void Append(std::span<const float> samples);
    /// Writes the header's lengths and closes the file. Returns an empty text on success, otherwise what
    /// went wrong.
    [[nodiscard]] std::string Finish();
    [[nodiscard]] const std::string& Error() const { return _error; }

private:
    std::filesystem::path _path;
    std::ofstream _file;
    int _sampleRate;
    int _channels;
    std::uint32_t _dataBytes = 0;
    std::string _error;
};
