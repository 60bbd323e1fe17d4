/*
 * Wraps raw deflate data in the zlib envelope and unwraps it under strict size limits. Compression
 * writes the two header bytes, the data and then the checksum of the uncompressed input.
 * Decompression checks from the outside in: arguments, envelope size, header, inflated data, exact
 * length and last the checksum.
 */
#include "base/pack/portable_zlib.h"

#include <zlib.h>

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/pack/deflate.h"
#include "base/pack/zlib_stream.h"

namespace vuldo::VuldoPortableZlibV01 {
namespace {

// Two header bytes and four of Adler-32, the least that any envelope holds.
constexpr std::size_t kEnvelopeBytes = 6;

// The two bytes, read as one big-endian number, must divide by 31: the header written here, 120
// and 1, gives 120 * 256 + 1 = 30721 = 31 * 991.
bool HeaderIsValid(std::uint8_t cmf, std::uint8_t flg) {
  const bool deflate = (cmf & 0x0F) == 8;
  const bool window_fits = (cmf & 0x80) == 0;
  const bool checked = (cmf * 256 + flg) % 31 == 0;
  const bool no_dictionary = (flg & 0x20) == 0;
  return deflate && window_fits && checked && no_dictionary;
}

}  // namespace

std::vector<std::uint8_t> CompressFastest(std::span<const std::uint8_t> input,
                                          std::int32_t maximum_output_bytes) {
  // This also rules out negative limits, so the later cast to an unsigned size keeps the value.
  RequireInRange(maximum_output_bytes >= static_cast<std::int32_t>(kEnvelopeBytes), "maximumOutputBytes");
  // Any fixed level makes the same bytes on every run; the fastest is the cheapest of them.
  pack_detail::DeflateStream stream(DeflateFastest, pack_detail::kRawWindowBits);
  std::vector<std::uint8_t> output = {Deflate32KWindow, FastestFlags};
  stream.Reserve(input.size() + 4, output);
  stream.Write(input, output);
  stream.Finish(output);
  // Judged once the compressed size is known, counting the 4 checksum bytes that are still to be
  // added.
  RequireData(output.size() + 4 <= static_cast<std::size_t>(maximum_output_bytes),
              "ZLIB_COMPRESSED_OUTPUT_LIMIT_EXCEEDED");
  output.resize(output.size() + 4);
  StoreBigEndian<std::uint32_t>(output, output.size() - 4, ComputeAdler32(input));
  return output;
}

std::vector<std::uint8_t> DecompressBounded(std::span<const std::uint8_t> input,
                                            std::int32_t expected_output_bytes,
                                            std::int32_t maximum_output_bytes) {
  RequireInRange(expected_output_bytes >= 0, "expectedOutputBytes");
  // Together with the check above, this makes the maximum non-negative too, so both casts to
  // size_t below are exact.
  RequireInRange(expected_output_bytes <= maximum_output_bytes, "maximumOutputBytes");
  RequireData(input.size() >= kEnvelopeBytes, "ZLIB_ENVELOPE_TRUNCATED");
  RequireData(HeaderIsValid(input[0], input[1]), "ZLIB_HEADER_INVALID");

  // Drops the 2 header bytes in front and the 4 checksum bytes behind; an input of exactly 6 bytes
  // leaves an empty span.
  const auto deflated = input.subspan(2, input.size() - kEnvelopeBytes);
  auto output =
      pack_detail::InflateBounded(deflated, {.MaxOutput = static_cast<std::size_t>(maximum_output_bytes),
                                             .ExpectedSize = static_cast<std::size_t>(expected_output_bytes),
                                             .LimitCode = "ZLIB_DECOMPRESSED_OUTPUT_LIMIT_EXCEEDED"});
  // The inflater takes the expected size only as a hint, so a shorter or longer result within the
  // maximum is caught here.
  RequireData(output.size() == static_cast<std::size_t>(expected_output_bytes),
              "ZLIB_DECOMPRESSED_LENGTH_MISMATCH");
  RequireData(LoadBigEndian<std::uint32_t>(input, input.size() - 4) == ComputeAdler32(output),
              "ZLIB_ADLER32_MISMATCH");
  return output;
}

std::uint32_t ComputeAdler32(std::span<const std::uint8_t> input) {
  // With a null buffer zlib returns the checksum's starting value, 1, which is thus the result for
  // empty input.
  uLong adler = ::adler32(0, nullptr, 0);
  // zlib takes a 32-bit length, so larger input goes in pieces of 1 GiB, each continuing the last:
  // 2.5 GiB takes three calls.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < input.size(); at += kPiece) {
    adler = ::adler32(adler, input.data() + at, static_cast<uInt>(std::min(kPiece, input.size() - at)));
  }
  return static_cast<std::uint32_t>(adler);
}

}  // namespace vuldo::VuldoPortableZlibV01
