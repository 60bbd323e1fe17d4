/*
 * Writes gzip files, at once or piece by piece, and reads them back under a size limit. Both ways
 * of writing start the output with the fixed header, append raw deflate data and end with the
 * trailer. The piecewise writer gathers small pieces, keeps a running checksum and length, and is
 * finished once, after which its stream is gone.
 */
#include "base/pack/gzip.h"

#include "base/error.h"
#include "base/hash/crc32.h"
#include "base/io/byte_order.h"
#include "base/io/byte_text.h"
#include "base/pack/zlib_stream.h"

namespace vuldo {
namespace {

constexpr std::uint8_t kHeader[] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF};
constexpr std::size_t kGathered = 65536;

// The trailer: the CRC-32 and the length modulo 2^32 of the content.
void AppendTrailer(std::vector<std::uint8_t>& output, std::uint32_t crc, std::uint64_t length) {
  const std::size_t at = output.size();
  output.resize(at + 8);
  StoreLittleEndian<std::uint32_t>(output, at, crc);
  // The cast keeps the low 32 bits: content of 2^32 + 5 bytes is recorded as 5.
  StoreLittleEndian<std::uint32_t>(output, at + 4, static_cast<std::uint32_t>(length));
}

}  // namespace

GzipWriter::GzipWriter(int level)
    : stream_(std::make_unique<pack_detail::DeflateStream>(level, pack_detail::kRawWindowBits)),
      output_(std::begin(kHeader), std::end(kHeader)) {
  pending_.reserve(kGathered);
}

GzipWriter::~GzipWriter() = default;
GzipWriter::GzipWriter(GzipWriter&&) noexcept = default;
GzipWriter& GzipWriter::operator=(GzipWriter&&) noexcept = default;

void GzipWriter::Write(std::span<const std::uint8_t> piece) {
  RequireOperation(stream_ != nullptr, "GZIP_WRITER_FINISHED");
  // Passing the previous value continues the checksum, so it covers the pieces as if joined.
  crc_ = Crc32(piece, crc_);
  length_ += piece.size();
  // Draining first keeps the bytes in order and the buffer within its reserved size: with 60000
  // bytes waiting, a piece of 10000 would make 70000, so the 60000 go out and the 10000 start a
  // new batch.
  if (pending_.size() + piece.size() > kGathered) Drain();
  // Nothing is waiting by now: any waiting byte plus a piece this large exceeds the threshold and
  // was drained above.
  if (piece.size() >= kGathered) {
    stream_->Write(piece, output_);
  } else {
    pending_.insert(pending_.end(), piece.begin(), piece.end());
  }
}

void GzipWriter::Drain() {
  stream_->Write(pending_, output_);
  pending_.clear();
}

void GzipWriter::Write(std::string_view piece) { Write(AsBytes(piece)); }

std::vector<std::uint8_t> GzipWriter::Finish() {
  RequireOperation(stream_ != nullptr, "GZIP_WRITER_FINISHED");
  // The gathered rest has to reach the compressor before the stream is closed, or the end of the
  // content would be missing.
  Drain();
  stream_->Finish(output_);
  // The null stream marks the writer as spent; a moved-from writer fails the same check.
  stream_.reset();
  AppendTrailer(output_, crc_, length_);
  return std::move(output_);
}

std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> content, int level) {
  pack_detail::DeflateStream stream(level, pack_detail::kRawWindowBits);
  std::vector<std::uint8_t> output(std::begin(kHeader), std::end(kHeader));
  // The extra 8 bytes leave room for the trailer.
  stream.Reserve(content.size() + 8, output);
  stream.Write(content, output);
  stream.Finish(output);
  AppendTrailer(output, Crc32(content), content.size());
  return output;
}

std::vector<std::uint8_t> GzipCompress(std::string_view content, int level) {
  return GzipCompress(AsBytes(content), level);
}

// A member takes at least 18 bytes, 10 of header and 8 of trailer. Shorter input gives a guess of
// 0 and is left for the inflater to refuse.
std::vector<std::uint8_t> GzipDecompress(std::span<const std::uint8_t> gzip, std::size_t max_output) {
  // The last member's length sizes the first buffer; the inflater holds that guess to the limit.
  const std::size_t declared = gzip.size() >= 18 ? LoadLittleEndian<std::uint32_t>(gzip, gzip.size() - 4) : 0;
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
