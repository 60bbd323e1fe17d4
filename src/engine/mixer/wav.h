// WAV files: 16-bit PCM in a RIFF container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vuldo::engine {

// The whole file: a "RIFF" header, a "fmt " chunk for PCM and a "data" chunk of the interleaved samples,
// little-endian. `channels` is 1 or 2 and the sample count a whole number of frames, else an argument error.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency);
void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int channels,
              int frequency);

}  // namespace vuldo::engine
