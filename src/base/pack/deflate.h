// Raw deflate streams, with no header or trailer, as zlib writes and reads them.
//
// Inflating never trusts the data: output is bounded by `max_output`, however small the input, and refused
// before more than that is held. The invalid-data errors:
//   output past the limit              "DEFLATE_OUTPUT_LIMIT_EXCEEDED"
//   a malformed stream                 "DEFLATE_DATA_INVALID:<reason>"
//   a stream that stops short          "DEFLATE_DATA_TRUNCATED"
//   bytes after the end of the stream  "DEFLATE_TRAILING_DATA"
// Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// zlib's levels: 1 is the fastest, 9 the smallest, 6 the library's default.
inline constexpr int DeflateFastest = 1;
inline constexpr int DeflateDefault = 6;

// Deflates the whole input with a 32 KiB window, memory level 8 and the default strategy, and finishes the
// stream once: equal input and level give equal bytes.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> input, int level = DeflateDefault);

// `expected_size` only sizes the first buffer, and is held to the limit and to what the input could give.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> input, std::size_t max_output,
                                  std::size_t expected_size = 0);

}  // namespace vuldo
