// Raw deflate streams, with no header or trailer, as zlib writes and reads them.
//
// Inflating never trusts the data: output is bounded by `max_output` and refused with invalid-data
// "DEFLATE_OUTPUT_LIMIT_EXCEEDED" before more than that is held, however small the input that claims it. A
// malformed stream is invalid-data "DEFLATE_DATA_INVALID:<reason>", one that stops short
// "DEFLATE_DATA_TRUNCATED", and bytes after the end of the stream "DEFLATE_TRAILING_DATA". Safe from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

// zlib's levels: 1 is the fastest, 9 the smallest, 6 the library's default.
inline constexpr int kDeflateFastest = 1;
inline constexpr int kDeflateDefault = 6;

// Deflates all of the input at once with a 32 KiB window, memory level 8 and the default strategy, finished
// once: equal input and level give equal bytes.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> input, int level = kDeflateDefault);

// `expected_size` only sizes the first buffer; it is held to the limit and to what the input could possibly
// give.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> input, std::size_t max_output,
                                  std::size_t expected_size = 0);

}  // namespace vuldo
