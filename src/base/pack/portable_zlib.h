// The zlib envelope (RFC 1950) around raw deflate data, with hard limits on every size.
//
// Written as 0x78 0x01, the deflate data of the whole input at the fastest level, and the input's Adler-32
// big-endian: the same input gives the same bytes everywhere. PNG image data is stored this way.
//
// Read with the header checked (method 8, window code at most 7, check bits, no preset dictionary; the level
// bits are ignored), never more than the maximum held, then the exact length and the checksum checked, in
// that order. The messages are the complete codes below; a malformed deflate stream gives those of `Inflate`
// (base/pack/deflate.h). Stateless and safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo::VuldoPortableZlibV01 {

inline constexpr std::uint8_t Deflate32KWindow = 120;
inline constexpr std::uint8_t FastestFlags = 1;
inline constexpr std::uint32_t AdlerModulus = 65521;

// The whole envelope. `maximum_output_bytes` below 6: argument-out-of-range "maximumOutputBytes"; a longer
// result: invalid-data "ZLIB_COMPRESSED_OUTPUT_LIMIT_EXCEEDED".
std::vector<std::uint8_t> CompressFastest(std::span<const std::uint8_t> input,
                                          std::int32_t maximum_output_bytes);

// Exactly `expected_output_bytes` bytes, or invalid-data "ZLIB_ENVELOPE_TRUNCATED" (under 6 bytes),
// "ZLIB_HEADER_INVALID", "ZLIB_DECOMPRESSED_OUTPUT_LIMIT_EXCEEDED", "ZLIB_DECOMPRESSED_LENGTH_MISMATCH" or
// "ZLIB_ADLER32_MISMATCH". A negative expected length, or one above the maximum, is argument-out-of-range
// "expectedOutputBytes" or "maximumOutputBytes".
std::vector<std::uint8_t> DecompressBounded(std::span<const std::uint8_t> input,
                                            std::int32_t expected_output_bytes,
                                            std::int32_t maximum_output_bytes);

// Adler-32 of all the bytes; 1 for none.
std::uint32_t ComputeAdler32(std::span<const std::uint8_t> input);

}  // namespace vuldo::VuldoPortableZlibV01
