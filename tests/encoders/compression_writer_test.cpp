#include "encoders/compression.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/codecs/compression.h"
#include "source/codecs/type08.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Text-like bytes: words from a small vocabulary, runs of one byte and some noise, so that every token kind
// occurs.
Bytes SampleData(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"door ", "wall ", "torch ", "key ", "stair ", "chest "};
  Bytes out;
  std::uint32_t state = seed;
  const auto next = [&] { return state = state * 1664525u + 1013904223u; };
  while (out.size() < size) {
    const std::uint32_t pick = next() >> 24;
    if (pick < 120) {
      for (const char* c = kWords[pick % 6]; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c));
    } else if (pick < 180) {
      out.insert(out.end(), 3 + (next() >> 28) * 9, static_cast<std::uint8_t>(next() >> 24));
    } else {
      out.push_back(static_cast<std::uint8_t>(next() >> 24));
    }
  }
  out.resize(size);
  return out;
}

TEST(CompressionWriters, EveryFramingDecodesToItsInput) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{300}, std::size_t{65000}}) {
    SCOPED_TRACE(size);
    const Bytes data = SampleData(size, static_cast<std::uint32_t>(size));
    const auto length = static_cast<std::int32_t>(size);
    EXPECT_EQ(VuldoRuntimeVisualCodecsV01::DecodeRleExact(WriteType02(data), length, true), data);
    EXPECT_EQ(VuldoRuntimeVisualCodecsV01::DecodeType04(WriteType04(data), length), data);
    EXPECT_EQ(Type08Decompressor::Decode(WriteType08(data), length), data);
    if (size == 0) continue;
    for (const std::int32_t type : {0, 2, 4, 8}) {
      SCOPED_TRACE(type);
      EXPECT_EQ(VuldoRuntimeVisualCodecsV01::DecodeCompression(type, WriteCompressedPayload(type, data),
                                                               length, "IMG"),
                data);
    }
  }
}

TEST(CompressionWriters, FindRealRunsAndMatches) {
  const Bytes data = SampleData(20000, 7);
  // Literal-only coding would take more than the input; each scheme must do far better on repetitive data.
  EXPECT_LT(WriteType02(data).size(), data.size() * 3 / 4);
  EXPECT_LT(WriteType04(data).size(), data.size() / 2);
  EXPECT_LT(WriteType08(data).size(), data.size() / 3);
  EXPECT_EQ(WriteType08(data), WriteType08(data));
}

TEST(CompressionWriters, SurviveTheTreeRebuildAfterThirtyTwoThousandSymbols) {
  // Noise keeps matches rare, so more than 32,454 symbols are coded and the tree is rebuilt at least once.
  Bytes noise(80000);
  std::uint32_t state = 99;
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 22695477u + 1u) >> 24);
  EXPECT_EQ(Type08Decompressor::Decode(WriteType08(noise), static_cast<std::int32_t>(noise.size())), noise);
  const Bytes mixed = SampleData(200000, 3);
  EXPECT_EQ(Type08Decompressor::Decode(WriteType08(mixed), static_cast<std::int32_t>(mixed.size())), mixed);
}

TEST(CompressionWriters, RefuseAnUnknownType) {
  EXPECT_VULDO_ERROR(WriteCompressedPayload(3, Bytes{1}), ErrorKind::Argument,
                     "ENCODER_COMPRESSION_UNSUPPORTED:3");
}

}  // namespace
}  // namespace vuldo
