/*
 * Checks the byte reader and writer against hand-laid bytes: values in both byte orders, bounds on
 * every kind of access, and a round trip from writer to reader. The free load and store functions,
 * which take an explicit offset instead of keeping a position, are held to the same bounds and
 * messages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/io/byte_reader.h"
#include "base/io/byte_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12,
                                           0x00, 0x00, 0xC0, 0x3F, 0xAA, 0xBB, 0x12, 0x34};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.ReadU8(), 0x01);
  EXPECT_EQ(reader.ReadU16(), 0x1234);
  // The bytes FE FF give 0xFFFE, which is -2 as a signed 16-bit value.
  EXPECT_EQ(reader.ReadI16(), -2);
  EXPECT_EQ(reader.ReadU32(), 0x12345678u);
  // The bytes 00 00 C0 3F give 0x3FC00000, the IEEE 754 single for 1.5.
  EXPECT_EQ(reader.ReadF32(), 1.5f);
  EXPECT_EQ(reader.ReadBytes(2).size(), 2u);
  EXPECT_EQ(reader.ReadBigEndian<std::uint16_t>(), 0x1234);
  EXPECT_TRUE(reader.AtEnd());

  reader.Seek(3);
  EXPECT_EQ(reader.ReadI8(), -2);
  // The one-byte read after Seek(3) leaves the position at 4, and 17 - 4 = 13.
  EXPECT_EQ(reader.Remaining(), 13u);
  EXPECT_EQ(LoadLittleEndian<std::int64_t>(bytes, 1), 0x1234'5678'FFFE'1234);
  EXPECT_EQ(LoadBigEndian<std::uint32_t>(bytes, 5), 0x78563412u);
}

TEST(ByteReader, RefusesEveryReadPastTheEndAndStaysPut) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteReader reader(bytes);
  reader.Skip(2);
  EXPECT_VULDO_ERROR(reader.ReadU16(), ErrorKind::InvalidData, "BYTE_READER_PAST_END:2 bytes at 2 of 3");
  EXPECT_VULDO_ERROR(reader.ReadBytes(2), ErrorKind::InvalidData, "BYTE_READER_PAST_END:2 bytes at 2 of 3");
  // A check that added position and count would wrap here, 2 + (2^64 - 1) = 1 with a 64-bit size,
  // and let the skip through.
  EXPECT_VULDO_ERROR(reader.Skip(static_cast<std::size_t>(-1)), ErrorKind::InvalidData,
                     ::testing::StartsWith("BYTE_READER_PAST_END:"));
  // The failed calls above have not moved the position, so the last byte can still be read.
  EXPECT_EQ(reader.Position(), 2u);
  EXPECT_EQ(reader.ReadU8(), 3);
  EXPECT_VULDO_ERROR(reader.ReadU8(), ErrorKind::InvalidData, "BYTE_READER_PAST_END:1 bytes at 3 of 3");
  EXPECT_VULDO_ERROR(reader.Seek(4), ErrorKind::InvalidData, "BYTE_READER_PAST_END:0 bytes at 4 of 3");
  EXPECT_VULDO_ERROR(LoadLittleEndian<std::uint32_t>(bytes, static_cast<std::size_t>(-2)),
                     ErrorKind::InvalidData, ::testing::StartsWith("BYTE_READER_PAST_END:"));
}

TEST(ByteWriter, WritesWhatTheReaderReadsAndPatchesInPlace) {
  ByteWriter writer;
  writer.WriteU32(0);
  writer.WriteI16(-2);
  writer.WriteF64(-0.25);
  writer.WriteBigEndian<std::uint32_t>(0x89504E47);
  writer.WriteZeros(2);
  // Fills in the length once it is known: 4 + 2 + 8 + 4 + 2 = 20. Patching overwrites and does not
  // grow the buffer, so a write ending at 17 + 4 = 21 is refused.
  writer.Patch<std::uint32_t>(0, static_cast<std::uint32_t>(writer.Size()));
  EXPECT_VULDO_ERROR(writer.Patch<std::uint32_t>(17, 1), ErrorKind::ArgumentOutOfRange,
                     "BYTE_WRITER_PAST_END:4 bytes at 17 of 20");

  const std::vector<std::uint8_t> bytes = std::move(writer).Take();
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<std::uint8_t>{20, 0, 0, 0, 0xFE, 0xFF}));
  // Offset 14 is where the big-endian value starts, after 4 + 2 + 8 bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 14, bytes.end()),
            (std::vector<std::uint8_t>{0x89, 0x50, 0x4E, 0x47, 0, 0}));
  ByteReader reader(bytes);
  reader.Skip(6);
  EXPECT_EQ(reader.ReadF64(), -0.25);

  std::vector<std::uint8_t> buffer(4);
  StoreLittleEndian<std::uint16_t>(buffer, 2, 0xBEEF);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0, 0, 0xEF, 0xBE}));
  EXPECT_VULDO_ERROR(StoreBigEndian<std::uint16_t>(buffer, 3, 1), ErrorKind::ArgumentOutOfRange,
                     "BYTE_WRITER_PAST_END:2 bytes at 3 of 4");
}

}  // namespace
}  // namespace vuldo
