/*
 * Streams 16-bit PCM audio to disk by writing the 44-byte header twice. The constructor puts down
 * a header with a data length of zero, Append converts samples and counts the bytes written, and
 * Finish goes back to the start with the counted length. The first error text makes later calls
 * skip their work, and Append has to come before Finish, which closes the file.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutText(std::vector<char>& out, const char* text) {
    out.insert(out.end(), text, text + 4);
}

std::vector<char> Header(int sampleRate, int channelCount, std::uint32_t dataBytes) {
    const auto channels = static_cast<std::uint32_t>(channelCount);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<char> bytes;
    PutText(bytes, "RIFF");
    // The RIFF length leaves out its own 8 leading bytes, so 44 header bytes count as 36.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutText(bytes, "WAVE");
    PutText(bytes, "fmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, rate, 4);
    PutLittleEndian(bytes, rate * channels * 2, 4);
    PutLittleEndian(bytes, channels * 2, 2);
    PutLittleEndian(bytes, 16, 2);
    PutText(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    return bytes;
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate, int channels)
    : _path(path), _file(path, std::ios::binary | std::ios::trunc), _sampleRate(sampleRate),
      _channels(channels) {
    if (!_file) {
        _error = "cannot create " + path.string();
        return;
    }
    const std::vector<char> header = Header(sampleRate, channels, 0);
    _file.write(header.data(), static_cast<std::streamsize>(header.size()));
}

void WavWriter::Append(std::span<const float> samples) {
    if (!_error.empty()) {
        return;
    }
    std::vector<char> bytes;
    bytes.reserve(samples.size() * 2);
    for (float sample : samples) {
        // 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 rounds to 16384.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
    }
    _file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    _dataBytes += static_cast<std::uint32_t>(bytes.size());
}

std::string WavWriter::Finish() {
    if (_error.empty()) {
        const std::vector<char> header = Header(_sampleRate, _channels, _dataBytes);
        _file.seekp(0);
        _file.write(header.data(), static_cast<std::streamsize>(header.size()));
        _file.close();
        // A failed write leaves the stream in a failed state, so this check covers Append's writes
        // too.
        if (!_file) {
            _error = "cannot write " + _path.string();
        }
    }
    return _error;
}
