/*
 * Analyze reads the executable into memory and hands the same bytes to four probes, each of which
 * fills its own part of the metadata record. Three of them need nothing but the bytes.
 * ProbePkliteUnpack also needs the record of ProbeCompressionTrailer, which decides whether an
 * unpack is tried at all. ProbeStrings runs on the file's bytes and again on the unpacked image. A
 * file too short for the trailer or the DOS header gives a partly filled or an absent record, not
 * an error.
 */
#include "tools/probe/executable_analyzer.h"

#include <algorithm>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "source/codecs/executable_unpacker.h"

namespace vuldo::VuldoExecutableAnalyzer {
namespace {

// These texts go into the records to state what was left out: the first for a missing file, the
// second for a file that was read, the third for the unpack attempt.
constexpr std::string_view kMissingBoundary =
    "metadata only; executable bytes and extracted strings are not included in this report";
constexpr std::string_view kPresentBoundary =
    "metadata only; executable bytes, decompressed bytes, and extracted strings are not included in this "
    "report";
constexpr std::string_view kUnpackBoundary =
    "metadata only; decompressed executable bytes and extracted strings are not included in this report";

// Every file of the copy fits in memory many times over; this only guards against a device or a pipe.
constexpr std::uint64_t kMaxExecutableBytes = std::uint64_t{64} << 20;

// Widens an unsigned 16-bit value, so the bytes FF FF give 65535 and not -1; the comparison with
// 0xFFFF in ProbeCompressionTrailer depends on that. The callers check the length before they
// call.
std::int32_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LoadLittleEndian<std::uint16_t>(bytes, offset);
}

// The order is the order of the attempts, and the first attempt that returns wins, so moving an
// entry can change the result. With a start of 752 the list holds 752, then the 128 other offsets
// from 688 to 816, then 120 multiples of 16: 249 in all.
std::vector<std::int32_t> CandidateOffsets() {
  constexpr std::int32_t start = OriginalVuldoBehaviorCompressedStartOffset;
  std::vector<std::int32_t> offsets{start};
  for (std::int32_t offset = std::max(0, start - 64); offset <= start + 64; ++offset) {
    if (offset != start) offsets.push_back(offset);
  }
  for (std::int32_t offset = 0; offset <= 2048; offset += 16) {
    // The coarse steps overlap the nearby range at the nine multiples of 16 from 688 to 816, which
    // would otherwise be tried twice.
    if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
  }
  return offsets;
}

std::string ErrorText(const Error& error) {
  return fmt::format("{}: {}", ErrorKindName(error.Kind()), error.Message());
}

}  // namespace

VuldoExecutableMetadata Analyze(const std::filesystem::path& path, std::string_view relative_path) {
  VuldoExecutableMetadata metadata;
  // Checked before the read, so that an absent file becomes a record with its probes unset instead
  // of a read error.
  if (!IsFile(path)) {
    metadata.File = FileMetadata::Missing(std::string(relative_path));
    metadata.DataBoundary = kMissingBoundary;
    return metadata;
  }
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path, kMaxExecutableBytes);
  metadata.File = {std::string(relative_path),
                   std::string(kLooseSource),
                   true,
                   static_cast<std::int64_t>(bytes.size()),
                   Sha256Hex(bytes),
                   std::nullopt,
                   std::nullopt};
  metadata.DataBoundary = kPresentBoundary;
  metadata.CompressionProbe = ProbeCompressionTrailer(bytes);
  metadata.DosHeader = ParseDosHeader(bytes);
  metadata.StringProbe = ProbeStrings(bytes);
  // Has to follow the trailer probe, whose optional result is dereferenced here.
  metadata.PkliteUnpack = ProbePkliteUnpack(bytes, *metadata.CompressionProbe);
  return metadata;
}

VuldoExecutableCompressionProbeMetadata ProbeCompressionTrailer(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  VuldoExecutableCompressionProbeMetadata probe;
  probe.OriginalVuldoBehaviorCompressedStartOffset = OriginalVuldoBehaviorCompressedStartOffset;
  // The trailer is the last 8 bytes, so the payload ends before it and its last word starts 2
  // bytes earlier. Both offsets are set even for a short file, where they can be negative: 5 bytes
  // give -3 and -5.
  probe.OriginalVuldoBehaviorCompressedEndOffset = length - 8;
  probe.OriginalVuldoBehaviorLastCompressedWordOffset = length - 10;
  // The 10 bytes are the last payload word and the trailer. At the smallest accepted length, 762,
  // that word lies at 752 and the payload length comes to 2. Below it the remaining fields keep
  // their defaults.
  if (length < OriginalVuldoBehaviorCompressedStartOffset + 10) return probe;
  const std::int32_t last_word = Word(bytes, bytes.size() - 10);
  probe.LastCompressedWordHex = fmt::format("0x{:04X}", last_word);
  probe.LastCompressedWordMatchesOriginalVuldoBehaviorSentinel = last_word == 0xFFFF;
  probe.TrailerSegment = Word(bytes, bytes.size() - 8);
  probe.TrailerOffset = Word(bytes, bytes.size() - 6);
  // A segment counts 16-byte paragraphs: segment 0x0A00 with offset 0x0010 gives 16 + 2560 * 16 =
  // 40976. Two words of 0xFFFF give 1114095, so the sum cannot overflow 32 bits.
  probe.DecompressedLengthEstimate = *probe.TrailerOffset + *probe.TrailerSegment * 16;
  probe.CompressedPayloadLength = length - 8 - OriginalVuldoBehaviorCompressedStartOffset;
  probe.ReadyForCleanPkliteUnpack =
      probe.LastCompressedWordMatchesOriginalVuldoBehaviorSentinel && *probe.DecompressedLengthEstimate > 0;
  return probe;
}

std::optional<DosExecutableHeaderMetadata> ParseDosHeader(std::span<const std::uint8_t> bytes) {
  // The 14 words of the fixed header take 28 bytes. A wrong signature does not stop the parse; it
  // only leaves HasMzSignature false.
  if (bytes.size() < 28) return std::nullopt;
  DosExecutableHeaderMetadata header;
  header.HasMzSignature = bytes[0] == 'M' && bytes[1] == 'Z';
  header.BytesInLastPage = Word(bytes, 2);
  header.PagesInFile = Word(bytes, 4);
  header.RelocationCount = Word(bytes, 6);
  header.HeaderParagraphs = Word(bytes, 8);
  header.HeaderSizeBytes = header.HeaderParagraphs * 16;
  header.MinExtraParagraphs = Word(bytes, 10);
  header.MaxExtraParagraphs = Word(bytes, 12);
  header.InitialSs = Word(bytes, 14);
  header.InitialSp = Word(bytes, 16);
  header.Checksum = Word(bytes, 18);
  header.InitialIp = Word(bytes, 20);
  header.InitialCs = Word(bytes, 22);
  header.RelocationTableOffset = Word(bytes, 24);
  header.OverlayNumber = Word(bytes, 26);
  if (header.PagesInFile != 0) {
    // The last page holds only the bytes in use, and 0 stands for a full page. Three pages with
    // 100 bytes in the last give 2 * 512 + 100 = 1124; two pages with 0 give 1024.
    const std::int64_t last_page = header.BytesInLastPage == 0 ? 512 : header.BytesInLastPage;
    header.ImageSizeFromHeader = std::int64_t{header.PagesInFile - 1} * 512 + last_page;
  }
  header.ImageSizeMatchesFileLength = header.ImageSizeFromHeader == static_cast<std::int64_t>(bytes.size());
  if (bytes.size() >= 64) {
    const auto offset = LoadLittleEndian<std::int32_t>(bytes, 60);
    // The value comes from the file, so it is used only if four signature bytes fit behind it: in
    // a 64-byte file the highest accepted offset is 60. Otherwise NewHeaderOffset and
    // HasPeSignature are left as they were.
    if (offset >= 0 && std::int64_t{offset} <= static_cast<std::int64_t>(bytes.size()) - 4) {
      header.NewHeaderOffset = offset;
      const auto at = static_cast<std::size_t>(offset);
      header.HasPeSignature =
          bytes[at] == 'P' && bytes[at + 1] == 'E' && bytes[at + 2] == 0 && bytes[at + 3] == 0;
    }
  }
  return header;
}

ExecutableStringProbeMetadata ProbeStrings(std::span<const std::uint8_t> bytes) {
  ExecutableStringProbeMetadata probe;
  std::int32_t run = 0;
  const auto end_run = [&probe, &run] {
    // Shorter runs are not counted. The bytes of "AB", a zero and "HELLO" give one run with a
    // maximum length of 5.
    if (run >= 4) {
      ++probe.PrintableRunCount;
      probe.MaxPrintableRunLength = std::max(probe.MaxPrintableRunLength, run);
    }
    run = 0;
  };
  for (const std::uint8_t byte : bytes) {
    if (byte >= 0x20 && byte <= 0x7E) {
      ++run;
    } else {
      end_run();
    }
  }
  // Closes a run that reaches the last byte, which no unprintable byte has ended.
  end_run();
  // Each token gets an entry, also with a count of 0. The match is case-sensitive, so "PKLITE" and
  // "PKlite" are counted apart.
  for (const std::string_view token : SafeTokens)
    probe.SafeTokenCounts[std::string(token)] = CountToken(bytes, token);
  return probe;
}

std::int32_t CountToken(std::span<const std::uint8_t> bytes, std::string_view token) {
  // An empty token would match without moving the search forward, and the loop below would not
  // end.
  if (token.empty() || token.size() > bytes.size()) return 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::int32_t count = 0;
  // The search resumes behind the whole match, so "AA" is found twice in "AAAA", not three times.
  for (std::size_t at = text.find(token); at != std::string_view::npos;
       at = text.find(token, at + token.size())) {
    ++count;
  }
  return count;
}

std::optional<PkliteUnpackMetadata> ProbePkliteUnpack(
    std::span<const std::uint8_t> bytes, const VuldoExecutableCompressionProbeMetadata& compression_probe) {
  if (!compression_probe.ReadyForCleanPkliteUnpack) return std::nullopt;
  PkliteUnpackMetadata unpack;
  unpack.DataBoundary = kUnpackBoundary;
  const std::vector<std::int32_t> offsets = CandidateOffsets();
  std::string last_error;
  for (std::size_t index = 0; index < offsets.size(); ++index) {
    const std::int32_t offset = offsets[index];
    try {
      // Only a thrown Error moves on to the next offset. A result that returns with Succeeded
      // false still ends the search and is recorded as it is. The image span below points into
      // this result, which therefore has to stay alive until the record is filled.
      const PkliteExecutableUnpackResult result = PkliteExecutableUnpacker::Unpack(bytes, offset);
      const std::span<const std::uint8_t> image =
          result.DecompressedBytes ? std::span<const std::uint8_t>(*result.DecompressedBytes)
                                   : std::span<const std::uint8_t>();
      unpack.Succeeded = result.Succeeded;
      unpack.CompressedStartOffset = offset;
      unpack.UsedFallbackOffset = offset != OriginalVuldoBehaviorCompressedStartOffset;
      unpack.CandidateOffsetsTried = static_cast<std::int32_t>(index + 1);
      unpack.DecompressedLength = static_cast<std::int32_t>(image.size());
      unpack.DecompressedSha256 = Sha256Hex(image);
      unpack.BytesWritten = result.BytesWritten;
      unpack.CompressedBytesRead = result.CompressedBytesRead;
      unpack.StopReason = result.StopReason;
      unpack.StringProbe = ProbeStrings(image);
      return unpack;
    } catch (const Error& error) {
      last_error = ErrorText(error);
      // Kept even when a later offset works, so the record shows why the fallback was needed.
      if (offset == OriginalVuldoBehaviorCompressedStartOffset) unpack.PrimaryOffsetError = last_error;
    }
  }
  // Reached only when every offset has thrown; Error then holds the message of the last one tried.
  unpack.CandidateOffsetsTried = static_cast<std::int32_t>(offsets.size());
  unpack.StopReason = "error";
  unpack.Error = last_error;
  return unpack;
}

}  // namespace vuldo::VuldoExecutableAnalyzer
