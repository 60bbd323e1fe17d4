#include "base/pack/gzip.h"

#include "base/error.h"
#include "base/hash/crc32.h"
#include "base/pack/zlib_stream.h"

namespace vuldo {
namespace {

constexpr std::uint8_t kHeader[] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF};

void AppendLittleEndian(std::vector<std::uint8_t>& output, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) output.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

GzipWriter::GzipWriter(int level)
    : stream_(std::make_unique<pack_detail::DeflateStream>(level, pack_detail::kRawWindowBits)),
      output_(std::begin(kHeader), std::end(kHeader)) {}

GzipWriter::~GzipWriter() = default;
GzipWriter::GzipWriter(GzipWriter&&) noexcept = default;
GzipWriter& GzipWriter::operator=(GzipWriter&&) noexcept = default;

void GzipWriter::Write(std::span<const std::uint8_t> piece) {
  RequireOperation(stream_ != nullptr, "GZIP_WRITER_FINISHED");
  stream_->Write(piece, output_);
  crc_ = Crc32(piece, crc_);
  length_ += piece.size();
}

void GzipWriter::Write(std::string_view piece) { Write(AsBytes(piece)); }

std::vector<std::uint8_t> GzipWriter::Finish() {
  RequireOperation(stream_ != nullptr, "GZIP_WRITER_FINISHED");
  stream_->Finish(output_);
  stream_.reset();
  AppendLittleEndian(output_, crc_);
  // The format keeps the length modulo 2^32.
  AppendLittleEndian(output_, static_cast<std::uint32_t>(length_));
  return std::move(output_);
}

std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> content, int level) {
  pack_detail::DeflateStream stream(level, pack_detail::kRawWindowBits);
  std::vector<std::uint8_t> output(std::begin(kHeader), std::end(kHeader));
  stream.Reserve(content.size() + 8, output);
  stream.Write(content, output);
  stream.Finish(output);
  AppendLittleEndian(output, Crc32(content));
  AppendLittleEndian(output, static_cast<std::uint32_t>(content.size()));
  return output;
}

std::vector<std::uint8_t> GzipCompress(std::string_view content, int level) {
  return GzipCompress(AsBytes(content), level);
}

std::vector<std::uint8_t> GzipDecompress(std::span<const std::uint8_t> gzip, std::size_t max_output) {
  // The last member's length sizes the first buffer; the inflater holds that guess to the limit.
  std::size_t declared = 0;
  if (gzip.size() >= 18) {
    for (int i = 0; i < 4; ++i) declared |= std::size_t{gzip[gzip.size() - 4 + i]} << (8 * i);
  }
  return pack_detail::InflateBounded(gzip, {.WindowBits = pack_detail::kGzipWindowBits,
                                            .MaxOutput = max_output,
                                            .ExpectedSize = declared,
                                            .Members = true,
                                            .InvalidCode = "GZIP_DATA_INVALID",
                                            .TruncatedCode = "GZIP_DATA_TRUNCATED",
                                            .TrailingCode = "GZIP_TRAILING_DATA",
                                            .LimitCode = "GZIP_OUTPUT_LIMIT_EXCEEDED"});
}

}  // namespace vuldo
