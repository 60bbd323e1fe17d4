#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "base/hash/crc32.h"
#include "base/pack/deflate.h"
#include "base/pack/gzip.h"
#include "base/pack/portable_zlib.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::StartsWith;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Bytes that deflate poorly, from a fixed linear congruential sequence.
Bytes Noise(std::size_t count) {
  Bytes bytes(count);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

std::vector<Bytes> Samples() {
  return {{},
          {0x41},
          Of("the quick brown fox jumps over the lazy dog, the quick brown fox"),
          Bytes(300'000, 0),
          Noise(200'000)};
}

TEST(Checksums, MatchTheirKnownValues) {
  EXPECT_EQ(Crc32(Of("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  EXPECT_EQ(Crc32(Of("6789"), Crc32(Of("12345"))), 0xCBF43926u);
  EXPECT_EQ(VuldoPortableZlibV01::ComputeAdler32(Of("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(VuldoPortableZlibV01::ComputeAdler32({}), 1u);
}

TEST(Deflate, EveryFormGivesItsInputBack) {
  for (const Bytes& input : Samples()) {
    SCOPED_TRACE(input.size());
    for (int level : {DeflateFastest, DeflateDefault, 9}) {
      EXPECT_EQ(Inflate(Deflate(input, level), input.size()), input);
      EXPECT_EQ(GzipDecompress(GzipCompress(input, level), input.size()), input);
    }
    const auto envelope = VuldoPortableZlibV01::CompressFastest(input, 1 << 30);
    const auto size = static_cast<std::int32_t>(input.size());
    EXPECT_EQ(VuldoPortableZlibV01::DecompressBounded(envelope, size, size), input);
  }
}

TEST(Deflate, EmptyInputGivesTheFormatsSmallestFiles) {
  // An empty deflate stream is one final fixed block with no symbols but the end: bits 1, 01, 0000000.
  EXPECT_EQ(Deflate({}), (Bytes{0x03, 0x00}));
  EXPECT_EQ(GzipCompress(Bytes{}), (Bytes{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF,
                                          0x03, 0x00, 0,    0,    0,    0,    0,    0,    0,    0}));
  EXPECT_EQ(VuldoPortableZlibV01::CompressFastest({}, 8),
            (Bytes{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(
      VuldoPortableZlibV01::DecompressBounded(Bytes{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, 0, 0),
      Bytes{});
}

TEST(Gzip, TheWriterFedInPiecesGivesTheSameFileAndEndsWithCrcAndLength) {
  const Bytes input = Noise(100'000);
  GzipWriter writer;
  // Tiny pieces, pieces that fill the writer's gathering buffer, and one larger than it.
  std::size_t at = 0;
  for (std::size_t size : {0u, 1u, 7'777u, 7'777u, 70'000u, 3u}) {
    writer.Write(std::span(input).subspan(at, size));
    at += size;
  }
  writer.Write(std::span(input).subspan(at));
  const Bytes file = writer.Finish();
  EXPECT_EQ(file, GzipCompress(input));
  const std::uint32_t crc = Crc32(input);
  EXPECT_EQ(Bytes(file.end() - 8, file.end()),
            (Bytes{static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                   static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24), 0xA0, 0x86,
                   0x01, 0x00}));
  EXPECT_VULDO_ERROR(writer.Write("more"), ErrorKind::InvalidOperation, "GZIP_WRITER_FINISHED");
}

// A member with a file name and an extra field, as other writers make them.
Bytes MemberWithOptionalFields(std::string_view content) {
  Bytes member = {0x1F, 0x8B, 0x08, 0x0C, 0, 0, 0, 0, 0x00, 0x03, 0x02, 0x00, 'x', 'y'};
  for (char c : std::string_view("a.txt")) member.push_back(static_cast<std::uint8_t>(c));
  member.push_back(0);
  const Bytes deflated = Deflate(Of(content));
  member.insert(member.end(), deflated.begin(), deflated.end());
  for (std::uint32_t value : {Crc32(Of(content)), static_cast<std::uint32_t>(content.size())}) {
    for (int shift = 0; shift < 32; shift += 8) member.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return member;
}

TEST(Gzip, ReadsOptionalHeaderFieldsAndJoinsMembers) {
  Bytes file = MemberWithOptionalFields("first ");
  const Bytes second = GzipCompress(std::string_view("second"));
  file.insert(file.end(), second.begin(), second.end());
  EXPECT_EQ(GzipDecompress(file, 100), Of("first second"));
}

TEST(Gzip, DamagedFilesAreInvalidData) {
  const Bytes good = GzipCompress(std::string_view("some text that is long enough to matter"));
  Bytes bad_crc = good;
  bad_crc[bad_crc.size() - 6] ^= 0x01;
  Bytes bad_length = good;
  bad_length[bad_length.size() - 1] ^= 0x01;
  Bytes bad_magic = good;
  bad_magic[1] = 0x8C;
  Bytes junk_after = good;
  junk_after.push_back(0x00);
  const struct {
    const char* Name;
    Bytes File;
    std::string Message;
  } cases[] = {
      {"crc", bad_crc, "GZIP_DATA_INVALID:incorrect data check"},
      {"length", bad_length, "GZIP_DATA_INVALID:incorrect length check"},
      {"magic", bad_magic, "GZIP_DATA_INVALID:incorrect header check"},
      {"truncated", Bytes(good.begin(), good.end() - 3), "GZIP_DATA_TRUNCATED"},
      {"header only", Bytes(good.begin(), good.begin() + 10), "GZIP_DATA_TRUNCATED"},
      {"empty", {}, "GZIP_DATA_TRUNCATED"},
      {"junk after", junk_after, "GZIP_DATA_TRUNCATED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(GzipDecompress(c.File, 1000), ErrorKind::InvalidData, c.Message);
  }
}

TEST(Deflate, DamagedStreamsAreInvalidData) {
  Bytes stream = Deflate(Of("hello hello hello hello"));
  Bytes trailing = stream;
  trailing.push_back(0);
  EXPECT_VULDO_ERROR(Inflate(trailing, 100), ErrorKind::InvalidData, "DEFLATE_TRAILING_DATA");
  EXPECT_VULDO_ERROR(Inflate(Bytes(stream.begin(), stream.end() - 1), 100), ErrorKind::InvalidData,
                     "DEFLATE_DATA_TRUNCATED");
  // Block type 3 does not exist.
  EXPECT_VULDO_ERROR(Inflate(Bytes{0xFF, 0xFF}, 100), ErrorKind::InvalidData,
                     "DEFLATE_DATA_INVALID:invalid block type");
}

TEST(Deflate, OutputStopsAtTheLimitToTheByte) {
  const Bytes input = Noise(5'000);
  const Bytes stream = Deflate(input);
  EXPECT_EQ(Inflate(stream, 5'000), input);
  EXPECT_VULDO_ERROR(Inflate(stream, 4'999), ErrorKind::InvalidData, "DEFLATE_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_VULDO_ERROR(Inflate(stream, 0), ErrorKind::InvalidData, "DEFLATE_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_VULDO_ERROR(GzipDecompress(GzipCompress(input), 4'999), ErrorKind::InvalidData,
                     "GZIP_OUTPUT_LIMIT_EXCEEDED");
}

TEST(AllocationProbe, SeesTheMemoryOfContainers) {
  const testing::LargestAllocationProbe probe;
  const Bytes bytes(12'345);
  EXPECT_EQ(probe.Largest(), bytes.size());
}

TEST(Deflate, AnInflationBombIsRefusedBeforeItsOutputIsAllocated) {
  // 64 MiB of zeros deflate to some 300 KiB; a gzip file also declares its length at the end.
  const Bytes zeros(64u << 20, 0);
  const Bytes stream = Deflate(zeros, DeflateFastest);
  const Bytes file = GzipCompress(zeros, DeflateFastest);
  constexpr std::size_t kLimit = 1u << 20;

  const testing::LargestAllocationProbe probe;
  EXPECT_VULDO_ERROR(Inflate(stream, kLimit, zeros.size()), ErrorKind::InvalidData,
                     "DEFLATE_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_VULDO_ERROR(GzipDecompress(file, kLimit), ErrorKind::InvalidData, "GZIP_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_LE(probe.Largest(), kLimit);
}

TEST(Deflate, ADeclaredLengthCannotMakeTheFirstBufferLargerThanTheDataCouldFill) {
  // A 20-byte file that claims 4 GiB less one.
  Bytes file = GzipCompress(std::string_view("tiny"));
  for (std::size_t i = file.size() - 4; i < file.size(); ++i) file[i] = 0xFF;
  const testing::LargestAllocationProbe probe;
  EXPECT_VULDO_ERROR(GzipDecompress(file, std::size_t{1} << 34), ErrorKind::InvalidData,
                     "GZIP_DATA_INVALID:incorrect length check");
  EXPECT_LE(probe.Largest(), 64u << 10);
}

TEST(PortableZlib, HeaderRulesHoldEvenWhenTheCheckBitsAreRight) {
  const Bytes body = VuldoPortableZlibV01::CompressFastest(Of("abc"), 100);
  const struct {
    std::uint8_t Cmf, Flg;
    bool Accepted;
  } cases[] = {
      {0x78, 0x01, true},  {0x78, 0x9C, true}, {0x78, 0xDA, true}, {0x78, 0x20, false},  // preset dictionary
      {0x88, 0x1C, false},                                                               // window code 8
      {0x79, 0x18, false},                                                               // method 9
      {0x78, 0x00, false},                                                               // check bits wrong
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(int{c.Cmf}, int{c.Flg})));
    Bytes envelope = body;
    envelope[0] = c.Cmf;
    envelope[1] = c.Flg;
    if (c.Accepted) {
      EXPECT_EQ(VuldoPortableZlibV01::DecompressBounded(envelope, 3, 3), Of("abc"));
    } else {
      EXPECT_VULDO_ERROR(VuldoPortableZlibV01::DecompressBounded(envelope, 3, 3), ErrorKind::InvalidData,
                         "ZLIB_HEADER_INVALID");
    }
  }
}

TEST(PortableZlib, SizesAndChecksumAreCheckedInOrder) {
  using namespace VuldoPortableZlibV01;
  const Bytes input = Of("a few bytes of data");
  const Bytes envelope = CompressFastest(input, 100);
  const auto n = static_cast<std::int32_t>(input.size());
  Bytes flipped = envelope;
  flipped.back() ^= 0x01;

  EXPECT_VULDO_ERROR(CompressFastest(input, 5), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(CompressFastest(input, static_cast<std::int32_t>(envelope.size()) - 1),
                     ErrorKind::InvalidData, "ZLIB_COMPRESSED_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_EQ(CompressFastest(input, static_cast<std::int32_t>(envelope.size())), envelope);
  EXPECT_VULDO_ERROR(DecompressBounded(envelope, -1, n), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(DecompressBounded(envelope, n, n - 1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(DecompressBounded(Bytes(envelope.begin(), envelope.begin() + 5), 0, n),
                     ErrorKind::InvalidData, "ZLIB_ENVELOPE_TRUNCATED");
  EXPECT_VULDO_ERROR(DecompressBounded(envelope, 0, n - 1), ErrorKind::InvalidData,
                     "ZLIB_DECOMPRESSED_OUTPUT_LIMIT_EXCEEDED");
  EXPECT_VULDO_ERROR(DecompressBounded(envelope, n - 1, 1000), ErrorKind::InvalidData,
                     "ZLIB_DECOMPRESSED_LENGTH_MISMATCH");
  EXPECT_VULDO_ERROR(DecompressBounded(flipped, n - 1, 1000), ErrorKind::InvalidData,
                     "ZLIB_DECOMPRESSED_LENGTH_MISMATCH");
  EXPECT_VULDO_ERROR(DecompressBounded(flipped, n, n), ErrorKind::InvalidData, "ZLIB_ADLER32_MISMATCH");
}

TEST(PortableZlib, ArgumentErrorsNameTheirParameter) {
  try {
    VuldoPortableZlibV01::DecompressBounded(Bytes(6), 2, 1);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "maximumOutputBytes");
  }
}

}  // namespace
}  // namespace vuldo
