// Classic VOC sounds as 16-bit PCM WAV files, for the on-demand cache.
//
// Lenient on purpose: the header's signature, version and checksum are not examined, unknown and short blocks
// are skipped, a block that runs past the end of the file is cut there, and a rate outside 4000 to 48000 Hz
// keeps the one before it. Rates are truncated (1000000 / 90 gives 11111 Hz). 8-bit samples become 16-bit
// ones; 16-bit samples are copied. The format in force after the last block is the file's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

inline constexpr std::size_t WavHeaderBytes = 44;

// Invalid data "VOC_HEADER_TRUNCATED" for fewer than 26 bytes. A file without samples gives one silent one.
std::vector<std::uint8_t> DecodeVocToWavBytes(std::span<const std::uint8_t> voc);

// The 44-byte header of a PCM WAV file and its data.
std::vector<std::uint8_t> WritePcm16Wav(std::uint16_t channels, std::uint32_t rate,
                                        std::span<const std::uint8_t> data);

}  // namespace vuldo
