/*
 * Exercises the executable analyzer in two ways: a whole run on a file in a temporary folder, and
 * single probes on byte vectors built in memory. Packed test data comes from LoadImage through the
 * packer, so the expected lengths and hashes are computed from the input instead of being stored.
 * The unpack tests run the trailer probe first and hand its result to the unpack probe, which
 * gives no record at all when the trailer is not ready. The remaining tests patch small buffers by
 * hand to fix which fields stay empty and where the size limits lie.
 */
#include "tools/probe/executable_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/packed_executable_writer.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Analyzer = VuldoExecutableAnalyzer;

// The pattern gives 3000 bytes and repeats every 251, since 7 and the prime 251 share no factor.
// The 24 characters of text bring the image to 3024 bytes and plant the one GLOBAL.QDA that the
// token count must find after unpacking.
Bytes LoadImage() {
  Bytes image;
  for (int i = 0; i < 3000; ++i) image.push_back(static_cast<std::uint8_t>((i * 7) % 251));
  const std::string text = "KVD.EXE reads GLOBAL.QDA";
  image.insert(image.end(), text.begin(), text.end());
  return image;
}

// Stores the low byte first, the order DOS headers use. Nothing is checked: the value must fit in
// 16 bits and at + 1 must lie inside the vector.
void PutWord(Bytes& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(ExecutableAnalyzer, UnpacksOurPackerAtTheFirstOffset) {
  testing::TempDirectory folder;
  const Bytes image = LoadImage();
  const Bytes packed = WritePackedExecutable(image, true);
  WriteFile(folder / "KVD.EXE", packed);

  const VuldoExecutableMetadata metadata = Analyzer::Analyze(folder / "KVD.EXE", "KVD.EXE");
  EXPECT_EQ(metadata.File.Source, "loose");
  EXPECT_EQ(metadata.File.Length, static_cast<std::int64_t>(packed.size()));
  EXPECT_EQ(metadata.File.Sha256, Sha256Hex(packed));
  // Asserted rather than expected, because the lines below dereference these optionals.
  ASSERT_TRUE(metadata.DosHeader && metadata.CompressionProbe && metadata.StringProbe &&
              metadata.PkliteUnpack);
  EXPECT_TRUE(metadata.DosHeader->HasMzSignature);
  EXPECT_TRUE(metadata.CompressionProbe->ReadyForCleanPkliteUnpack);
  EXPECT_EQ(metadata.CompressionProbe->LastCompressedWordHex, "0xFFFF");
  EXPECT_EQ(metadata.CompressionProbe->DecompressedLengthEstimate, static_cast<std::int32_t>(image.size()));
  const PkliteUnpackMetadata& unpack = *metadata.PkliteUnpack;
  EXPECT_TRUE(unpack.Succeeded);
  EXPECT_EQ(unpack.CompressedStartOffset, 752);
  EXPECT_FALSE(unpack.UsedFallbackOffset);
  EXPECT_EQ(unpack.CandidateOffsetsTried, 1);
  // Equal hashes show that the content came back, which the length estimate of 3024 could not show
  // alone.
  EXPECT_EQ(unpack.DecompressedSha256, Sha256Hex(image));
  EXPECT_FALSE(unpack.PrimaryOffsetError);
  ASSERT_TRUE(unpack.StringProbe);
  EXPECT_EQ(unpack.StringProbe->SafeTokenCounts.at("GLOBAL.QDA"), 1);
  EXPECT_EQ(unpack.StringProbe->SafeTokenCounts.size(), 10U);
}

TEST(ExecutableAnalyzer, FallsBackToTheLowestNearbyOffsetThatReturns) {
  Bytes packed = WritePackedExecutable(LoadImage(), false);
  // Drop 64 header bytes, so that the packed stream begins at 688.
  packed.erase(packed.begin() + 600, packed.begin() + 664);
  // The trailer is found by counting back from the end of the file, so removing header bytes moves
  // the start of the stream but leaves the trailer readable.
  const auto probe = Analyzer::ProbeCompressionTrailer(packed);
  const auto unpack = Analyzer::ProbePkliteUnpack(packed, probe);
  ASSERT_TRUE(unpack);
  EXPECT_TRUE(unpack->Succeeded);
  EXPECT_EQ(unpack->CompressedStartOffset, 688);
  EXPECT_TRUE(unpack->UsedFallbackOffset);
  // The two tries are the usual offset 752, which fails, and then 688, which is 752 less the 64
  // erased bytes.
  EXPECT_EQ(unpack->CandidateOffsetsTried, 2);
  ASSERT_TRUE(unpack->PrimaryOffsetError);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the message is left open.
  EXPECT_EQ(unpack->PrimaryOffsetError->rfind("invalid-data: ", 0), 0U) << *unpack->PrimaryOffsetError;
  EXPECT_FALSE(unpack->Error);
}

TEST(ExecutableAnalyzer, RecordsEveryFailedCandidate) {
  // A good trailer without the MZ signature: no candidate gets past the header.
  Bytes bytes(2000, 0);
  PutWord(bytes, bytes.size() - 10, 0xFFFF);
  // A non-zero word after the sentinel makes the trailer usable. With zeros there the length
  // estimate is 0 and no unpacking is tried, as the 762-byte file further down shows.
  PutWord(bytes, bytes.size() - 8, 0x10);
  const auto unpack = Analyzer::ProbePkliteUnpack(bytes, Analyzer::ProbeCompressionTrailer(bytes));
  ASSERT_TRUE(unpack);
  EXPECT_FALSE(unpack->Succeeded);
  EXPECT_EQ(unpack->CandidateOffsetsTried, 249);
  EXPECT_EQ(unpack->StopReason, "error");
  EXPECT_FALSE(unpack->CompressedStartOffset);
  EXPECT_EQ(unpack->PrimaryOffsetError, "invalid-data: Invalid DOS MZ header for PKLITE executable.");
  // The last candidate, 2048, lies past the end of the file.
  EXPECT_EQ(unpack->Error, "invalid-data: Executable is too small for the supported compressed data window.");
}

TEST(ExecutableAnalyzer, MissingFileIsARecord) {
  testing::TempDirectory folder;
  const VuldoExecutableMetadata metadata = Analyzer::Analyze(folder / "KVD.EXE", "KVD.EXE");
  EXPECT_EQ(metadata.File, FileMetadata::Missing("KVD.EXE"));
  EXPECT_EQ(metadata.DataBoundary,
            "metadata only; executable bytes and extracted strings are not included in this report");
  EXPECT_FALSE(metadata.DosHeader || metadata.CompressionProbe || metadata.StringProbe ||
               metadata.PkliteUnpack);
}

TEST(ExecutableAnalyzer, ShortFilesDegradeFieldByField) {
  const Bytes twenty(20, 0);
  EXPECT_FALSE(Analyzer::ParseDosHeader(twenty));
  const auto short_probe = Analyzer::ProbeCompressionTrailer(twenty);
  // These offsets are plain arithmetic and are reported even when they make no sense for the file:
  // the end is 20 - 8 = 12, before the start at 752, and the last word sits two bytes earlier at
  // 10. Values that would have to be read from the file stay empty instead.
  EXPECT_EQ(short_probe.OriginalVuldoBehaviorCompressedStartOffset, 752);
  EXPECT_EQ(short_probe.OriginalVuldoBehaviorCompressedEndOffset, 12);
  EXPECT_EQ(short_probe.OriginalVuldoBehaviorLastCompressedWordOffset, 10);
  EXPECT_FALSE(short_probe.LastCompressedWordHex || short_probe.TrailerSegment ||
               short_probe.CompressedPayloadLength);

  // With 761 bytes the payload would run from 752 to 753, one byte and too short for the last
  // word. One more byte gives 754 - 752 = 2, the smallest payload that is read.
  Bytes file(761, 0);
  EXPECT_FALSE(Analyzer::ProbeCompressionTrailer(file).TrailerOffset);
  file.push_back(0);
  PutWord(file, file.size() - 10, 0xFFFF);
  const auto probe = Analyzer::ProbeCompressionTrailer(file);
  EXPECT_EQ(probe.LastCompressedWordHex, "0xFFFF");
  EXPECT_TRUE(probe.LastCompressedWordMatchesOriginalVuldoBehaviorSentinel);
  EXPECT_EQ(probe.DecompressedLengthEstimate, 0);
  EXPECT_EQ(probe.CompressedPayloadLength, 2);
  EXPECT_FALSE(probe.ReadyForCleanPkliteUnpack);
  EXPECT_FALSE(Analyzer::ProbePkliteUnpack(file, probe));
}

TEST(ExecutableAnalyzer, ReadsTheDosHeader) {
  struct Case {
    int Pages;
    int LastPage;
    std::int64_t ImageSize;
  };
  // Pages hold 512 bytes and a last-page value of 0 means a full page: 3 × 512 = 1536, but (3 - 1)
  // × 512 + 100 = 1124. Zero pages must give 0, not the negative size this formula would yield.
  for (const Case& c : {Case{3, 0, 1536}, Case{3, 100, 1124}, Case{0, 100, 0}}) {
    Bytes bytes(1124, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutWord(bytes, 2, c.LastPage);
    PutWord(bytes, 4, c.Pages);
    // The header size is counted in paragraphs of 16 bytes, so 47 becomes 752.
    PutWord(bytes, 8, 47);
    const auto header = Analyzer::ParseDosHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ImageSizeFromHeader, c.ImageSize);
    EXPECT_EQ(header->ImageSizeMatchesFileLength, c.ImageSize == 1124);
    EXPECT_EQ(header->HeaderSizeBytes, 752);
    EXPECT_EQ(header->NewHeaderOffset, 0);
  }
  Bytes pe(200, 0);
  // The 32-bit offset of the new header starts at byte 60 and points at the "PE" placed at 100.
  // The buffer has no MZ signature, so the two checks are independent.
  pe[60] = 100;
  pe[100] = 'P';
  pe[101] = 'E';
  EXPECT_TRUE(Analyzer::ParseDosHeader(pe)->HasPeSignature);
  // Sets the top bit of that offset, which is negative as a signed 32-bit number. The offset is
  // then dropped, while the rest of the header is still returned.
  pe[63] = 0x80;
  EXPECT_FALSE(Analyzer::ParseDosHeader(pe)->NewHeaderOffset);
  EXPECT_FALSE(Analyzer::ParseDosHeader(pe)->HasPeSignature);
}

TEST(ExecutableAnalyzer, CountsPrintableRunsAndTokens) {
  const auto bytes_of = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  // The explicit length keeps the embedded zero bytes, which would otherwise end the string. Runs
  // of 2, 7 and 4 characters give a count of 2, so a run needs at least four; "xyz" below falls
  // one short.
  const auto four = Analyzer::ProbeStrings(bytes_of(std::string("ab\0abcdefg\0wxyz", 16)));
  EXPECT_EQ(four.PrintableRunCount, 2);
  EXPECT_EQ(four.MaxPrintableRunLength, 7);
  EXPECT_EQ(Analyzer::ProbeStrings(bytes_of(std::string("abcde\0xyz", 9))).PrintableRunCount, 1);
  EXPECT_EQ(Analyzer::CountToken(bytes_of("PKLITEPKLITE PKlite"), "PKLITE"), 2);
  // Matches do not overlap: after a hit the search goes on behind it, giving 2 and not 3.
  EXPECT_EQ(Analyzer::CountToken(bytes_of("aaaa"), "aa"), 2);
  EXPECT_EQ(Analyzer::CountToken(bytes_of("KV"), "KVD"), 0);
  EXPECT_EQ(Analyzer::CountToken(bytes_of("KVD"), ""), 0);
}

}  // namespace
}  // namespace vuldo
