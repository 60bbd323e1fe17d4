// gzip: one member of deflate data between a fixed header and the CRC-32 and length of the content.
//
// Writing is deterministic. The header is always 1F 8B 08 00 00 00 00 00 02 FF: no name, time or extra field,
// and the flags 2 and system 255 whatever the level. The deflate data is as `Deflate` (base/pack/deflate.h)
// writes it. So equal content and level give equal files.
//
// Reading takes what any gzip writer makes: optional header fields, and several members one after another,
// whose contents are joined. Each member's CRC-32 and length are checked. Output is bounded by `max_output`,
// and refused with invalid-data "GZIP_OUTPUT_LIMIT_EXCEEDED" before more than that is held: the length that a
// file declares is never trusted. Malformed data is invalid-data "GZIP_DATA_INVALID:<reason>", and data that
// stops short "GZIP_DATA_TRUNCATED".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/pack/deflate.h"

namespace vuldo {

namespace pack_detail {
class DeflateStream;
}

std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> content, int level = DeflateDefault);
std::vector<std::uint8_t> GzipCompress(std::string_view content, int level = DeflateDefault);

std::vector<std::uint8_t> GzipDecompress(std::span<const std::uint8_t> gzip, std::size_t max_output);

// Compresses content that arrives in pieces, to the same bytes as `GzipCompress` of the pieces joined.
class GzipWriter {
 public:
  explicit GzipWriter(int level = DeflateDefault);
  ~GzipWriter();
  GzipWriter(GzipWriter&&) noexcept;
  GzipWriter& operator=(GzipWriter&&) noexcept;

  void Write(std::span<const std::uint8_t> piece);
  void Write(std::string_view piece);
  // The whole file. The writer is spent: writing again is an invalid-operation error.
  std::vector<std::uint8_t> Finish();

 private:
  void Drain();

  std::unique_ptr<pack_detail::DeflateStream> stream_;
  // Small pieces are gathered first: each call into the compressor has a cost of its own.
  std::vector<std::uint8_t> pending_;
  std::vector<std::uint8_t> output_;
  std::uint32_t crc_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace vuldo
