/*
 * Packs and unpacks whole buffers of raw deflate data by driving the shared zlib stream code.
 * Deflate appends everything to one output buffer.
 */
#include "base/pack/deflate.h"

#include "base/pack/zlib_stream.h"

namespace vuldo {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> input, int level) {
  pack_detail::DeflateStream stream(level, pack_detail::kRawWindowBits);
  std::vector<std::uint8_t> output;
  stream.Reserve(input.size(), output);
  stream.Write(input, output);
  stream.Finish(output);
  return output;
}

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> input, std::size_t max_output,
                                  std::size_t expected_size) {
  // The error codes are left unset here, so the options' defaults apply.
  return pack_detail::InflateBounded(input, {.MaxOutput = max_output, .ExpectedSize = expected_size});
}

}  // namespace vuldo
