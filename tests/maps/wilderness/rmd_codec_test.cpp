/*
 * Checks the decoding of wilderness template files into three planes of 64 x 64 words. A file is
 * either 24576 raw bytes or a header word followed by signed runs, and both forms must give the
 * same planes. The tests encode a known word pattern with the template writer, decode it and
 * compare words, digests and byte counts. Malformed files are written out word by word, so that
 * each one breaks a single rule.
 */
#include "maps/wilderness/rmd_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/hash/sha256.h"
#include "encoders/rmd_template_writer.h"
#include "source/archive/source_file.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Rmd = VuldoWildernessRmdCodecV01;
using ::testing::HasSubstr;

// The digest expected when nothing trails: a file without trailing bytes still reports one, taken
// over empty input.
constexpr std::string_view kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

VuldoFileBlob Blob(std::string path, std::vector<std::uint8_t> bytes) {
  VuldoFileBlob blob;
  blob.RelativePath = std::move(path);
  blob.Source = kLooseSource;
  // The blob holds its bytes through a shared pointer to const, so copies of it share one buffer
  // that cannot change.
  blob.Bytes = std::make_shared<const VuldoBytes>(std::move(bytes));
  return blob;
}

// A run-coded file from its header word and records, each word little-endian.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

std::vector<std::uint16_t> Pattern() {
  std::vector<std::uint16_t> words(RmdWordCount);
  // 7919 is odd, so no word repeats within a plane and a shifted read shows up at once. The second
  // term adds the plane number: word 4096 is 0xF000 + 1 = 0xF001 after the cut to 16 bits.
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(i * 7919 + i / 4096);
  return words;
}

// ASSERT macros need a function returning void and leave just this helper, so a calling test runs
// on after a failure. The sizes are asserted before anything is indexed by them.
void ExpectPlanesHold(const VuldoWildernessRmdDecodeResultV01& result,
                      const std::vector<std::uint16_t>& words) {
  ASSERT_EQ(result.Planes.size(), 3u);
  for (std::int32_t plane = 0; plane < 3; ++plane) {
    const auto& decoded = result.Planes[static_cast<std::size_t>(plane)];
    EXPECT_EQ(decoded.PlaneIndex, plane);
    EXPECT_EQ(decoded.WordCount, 4096);
    ASSERT_EQ(decoded.Words.size(), 4096u);
    for (std::size_t i = 0; i < 4096; ++i)
      ASSERT_EQ(decoded.Words[i], words[4096 * static_cast<std::size_t>(plane) + i]) << plane << ":" << i;
    // The plane's digest is of its own 8,192 bytes: the raw file's third.
    const std::vector<std::uint8_t> raw = WriteRawRmdTemplate(words);
    EXPECT_EQ(decoded.DecodedSha256,
              Sha256HexLower(std::span(raw).subspan(8192 * static_cast<std::size_t>(plane), 8192)));
  }
}

TEST(WildernessRmdCodec, ReadsARawTemplateWholeWithNoTrailingBytes) {
  const auto words = Pattern();
  const auto bytes = WriteRawRmdTemplate(words);
  const auto result = Rmd::Decode(Blob("data/wild003.rmd", bytes));

  EXPECT_EQ(result.TemplateId, 3);
  // The folder stays in the reported name, which is put in upper case as a whole; the template
  // number comes from the file name.
  EXPECT_EQ(result.SourceFilename, "DATA/WILD003.RMD");
  EXPECT_EQ(result.Encoding, "SOURCE_RAW_3X64X64_WORD_PLANES");
  EXPECT_EQ(result.SourceByteCount, 24576);
  // 3 planes * 4096 words * 2 bytes = 24576, so a raw file is consumed to its end.
  EXPECT_EQ(result.ConsumedByteCount, 24576);
  EXPECT_EQ(result.TrailingByteCount, 0);
  EXPECT_EQ(result.TrailingBytesSha256, kEmptySha256);
  EXPECT_EQ(result.DecodedWordCount, 12288);
  EXPECT_EQ(result.SourceSha256, Sha256HexLower(bytes));
  ExpectPlanesHold(result, words);
}

TEST(WildernessRmdCodec, ExpandsRunsAndKeepsTheBytesAfterTheLastOneAsTrailing) {
  const auto words = Pattern();
  // The count is even on purpose: a coded file of odd length is refused, even when its runs are
  // complete.
  const std::vector<std::uint8_t> trailing = {0xAA, 0xBB, 0xCC, 0xDD};
  const auto bytes = WriteRunCodedRmdTemplate(words, trailing);
  const auto result = Rmd::Decode(Blob("WILD042.RMD", bytes));

  EXPECT_EQ(result.TemplateId, 42);
  EXPECT_EQ(result.Encoding, "SOURCE_SIGNED_WORD_RUN_RLE");
  // Decoding stops once 12288 words are written, so the consumed count covers the header and the
  // runs but not the four bytes after them.
  EXPECT_EQ(result.ConsumedByteCount, static_cast<std::int32_t>(bytes.size()) - 4);
  EXPECT_EQ(result.TrailingByteCount, 4);
  EXPECT_EQ(result.TrailingBytesSha256, Sha256HexLower(trailing));
  ExpectPlanesHold(result, words);
  // The same file under a lower-case name decodes alike.
  EXPECT_EQ(Rmd::Decode(Blob("wild042.rmd", bytes)).Planes, result.Planes);
}

// The sign of a run's count tells its kind: a negative count repeats the one word after it, a
// positive count copies that many words.
TEST(WildernessRmdCodec, AFillRunOfMinusOneWritesItsWordOnce) {
  // 0xFFFF is -1: one 0x1234; then -12287 (0xD001) fills the rest with 1.
  const auto result = Rmd::Decode(Blob("WILD005.RMD", Words({0x3000, 0xFFFF, 0x1234, 0xD001, 0x0001})));
  EXPECT_EQ(result.Planes[0].Words[0], 0x1234);
  EXPECT_EQ(result.Planes[0].Words[1], 1);
  EXPECT_EQ(result.Planes[2].Words[4095], 1);
  // Five words are read: the header and two records of a count and a value each, which makes 10
  // bytes.
  EXPECT_EQ(result.ConsumedByteCount, 10);
  EXPECT_EQ(result.TrailingByteCount, 0);
}

TEST(WildernessRmdCodec, RefusesMalformedFilesNamingThem) {
  // The first five files hold valid data, 0xD000 being a fill of all 12288 words, so just their
  // names can fail: numbers run from 001 to 070 and take exactly three digits. The WILD009 rows
  // then break the length, the header, a count, the output size and the end of the data in turn.
  const struct {
    std::string Path;
    std::vector<std::uint8_t> Bytes;
    std::string Message;
  } cases[] = {
      {"WILD000.RMD", Words({0x3000, 0xD000, 0}), "Not a source wilderness RMD identity: WILD000.RMD"},
      {"WILD071.RMD", Words({0x3000, 0xD000, 0}), "Not a source wilderness RMD identity: WILD071.RMD"},
      {"WILD05.RMD", Words({0x3000, 0xD000, 0}), "Not a source wilderness RMD identity: WILD05.RMD"},
      {"WILD0005.RMD", Words({0x3000, 0xD000, 0}), "Not a source wilderness RMD identity: WILD0005.RMD"},
      {"TOWN005.RMD", Words({0x3000, 0xD000, 0}), "Not a source wilderness RMD identity: TOWN005.RMD"},
      {"WILD001.RMD", std::vector<std::uint8_t>(24578),
       "Raw wilderness template WILD001.RMD must contain exactly 24576 bytes."},
      {"WILD009.RMD", Words({0x3000, 0xD000}),
       "Compressed wilderness template WILD009.RMD has an invalid byte length."},
      {"WILD009.RMD",
       {0x00, 0x30, 0x00, 0xD0, 0x00, 0x00, 0x00},
       "Compressed wilderness template WILD009.RMD has an invalid byte length."},
      {"WILD009.RMD", Words({0x2FFF, 0xD001, 0}),
       "Compressed wilderness template WILD009.RMD declares 12287 words instead of 12288."},
      {"WILD009.RMD", Words({0x3000, 0x0000, 0}),
       "Compressed wilderness template WILD009.RMD contains a zero-length run."},
      // 0x8000 is -32768: more than 12,288 words however much follows.
      {"WILD009.RMD", Words({0x3000, 0x8000, 7}),
       "Compressed wilderness template WILD009.RMD overruns its declared output."},
      // 12,000 words, then a literal run of 289 words where 288 are missing.
      {"WILD009.RMD",
       [] {
         // All 289 literal words are supplied below, so the file is not truncated. The one fault
         // left is the word too many: 12000 + 289 = 12289.
         auto bytes = Words({0x3000, static_cast<std::uint16_t>(-12000), 7, 289});
         bytes.resize(bytes.size() + 2 * 289);
         return bytes;
       }(),
       "Compressed wilderness template WILD009.RMD overruns its declared output."},
      {"WILD009.RMD", Words({0x3000, static_cast<std::uint16_t>(-12000), 7, 5, 1, 2}),
       "Compressed wilderness template WILD009.RMD truncates a literal run."},
      {"WILD009.RMD", Words({0x3000, static_cast<std::uint16_t>(-12000), 7}),
       "Wilderness template WILD009.RMD ends inside a word-run record."},
      {"WILD009.RMD", Words({0x3000, 0x0001, 7, static_cast<std::uint16_t>(-12287)}),
       "Wilderness template WILD009.RMD ends inside a word-run record."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path + " " + c.Message);
    // The kind is the same throughout, so the message, which names the file, is what tells the
    // cases apart.
    EXPECT_VULDO_ERROR(Rmd::Decode(Blob(c.Path, c.Bytes)), ErrorKind::InvalidData, c.Message);
  }
}

}  // namespace
}  // namespace vuldo
