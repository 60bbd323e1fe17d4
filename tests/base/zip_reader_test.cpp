/*
 * Builds small archives in memory, some with false sizes or checksums, and checks what ZipReader
 * lists, returns or refuses. Several tests open the same bytes both from memory and from a
 * temporary file, since both routes must behave alike. Opening checks the archive's structure and
 * names, while an entry's real length and CRC are checked when it is read. Read takes an entry's
 * index and the most bytes the caller accepts, and that limit holds whatever size the archive
 * declares.
 */
#include "base/pack/zip_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "base/files/files.h"
#include "base/hash/crc32.h"
#include "base/pack/deflate.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

using testing::ZipBuilder;

// The pattern repeats every 251 bytes, so deflate shrinks it well, while a misplaced or missing
// piece still shows up in a comparison.
Bytes Repeated(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

TEST(ZipReader, ListsAndReadsStoredAndDeflatedEntriesFromMemoryAndFromAFile) {
  const Bytes big = Repeated(100'000);
  const Bytes archive = ZipBuilder()
                            .Add({"mod.json", Of("{\"id\": 1}")})
                            .Add({"data/", {}})
                            .Add({"data/big.bin", big, true})
                            .Add({"d\xC3\xA9j\xC3\xA0.txt", Of("utf-8 name"), true})
                            .Build();
  const testing::TempDirectory temp;
  WriteFile(temp / "a.zip", archive);

  // Both readers go through one loop, so any difference between reading from memory and from a
  // file fails the same checks.
  std::vector<ZipReader> readers;
  readers.emplace_back(archive);
  readers.emplace_back(temp / "a.zip");
  for (ZipReader& reader : readers) {
    const auto& entries = reader.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "mod.json");
    EXPECT_FALSE(entries[0].IsFolder());
    EXPECT_TRUE(entries[1].IsFolder());
    EXPECT_EQ(entries[2].DeclaredSize, 100'000u);
    EXPECT_LT(entries[2].CompressedSize, 100'000u);
    EXPECT_EQ(reader.Find("d\xC3\xA9j\xC3\xA0.txt"), 3u);
    EXPECT_EQ(reader.Find("missing"), std::nullopt);

    // The limit is inclusive: the text is exactly nine bytes long.
    EXPECT_EQ(reader.Read(0, 9), Of("{\"id\": 1}"));
    // A folder is an entry with no data, so even a limit of zero is enough.
    EXPECT_EQ(reader.Read(1, 0), Bytes{});
    EXPECT_EQ(reader.Read(2, 100'000), big);
    EXPECT_EQ(reader.Read(3, 100), Of("utf-8 name"));
    // Reads entry 2 again after entry 3, so reading must neither depend on order nor use an entry
    // up.
    EXPECT_EQ(reader.Read(2, 100'000), big);
    // Valid indices are 0 to 3; the first one past the end is refused.
    EXPECT_VULDO_ERROR(reader.Read(4, 100), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  }
}

TEST(ZipReader, HoldsEveryEntryToTheLimitWhateverItDeclares) {
  const Bytes big = Repeated(200'000);
  // The third value of an entry asks for deflate and the fourth replaces the declared size, here
  // 10 for 200'000 real bytes.
  const Bytes archive = ZipBuilder()
                            .Add({"honest", big, true})
                            .Add({"understated", big, true, 10})
                            .Add({"stored understated", big, false, 10})
                            .Build();
  ZipReader reader(archive);
  // One byte below the real size is already too little.
  EXPECT_VULDO_ERROR(reader.Read(0, 199'999), ErrorKind::InvalidData, "ZIP_ENTRY_TOO_LARGE:honest");

  // Created once the archive and the reader exist, so that the bound below concerns the two reads
  // and not the large test data.
  const testing::LargestAllocationProbe probe;
  // Either the limit or the false length may be noticed first, so only the start of the message is
  // fixed.
  EXPECT_VULDO_ERROR(reader.Read(1, 50'000), ErrorKind::InvalidData, StartsWith("ZIP_"));
  EXPECT_VULDO_ERROR(reader.Read(2, 50'000), ErrorKind::InvalidData, StartsWith("ZIP_"));
  // Twice the limit leaves room for a growing buffer but is half of the real 200'000 bytes, so
  // unpacking everything before checking would fail here.
  EXPECT_LE(probe.Largest(), 2 * 50'000u);
  // With room to spare, the lie is still found.
  EXPECT_VULDO_ERROR(reader.Read(1, 1'000'000), ErrorKind::InvalidData,
                     "ZIP_DATA_INVALID:length of understated is 200000, not the declared 10");
  EXPECT_VULDO_ERROR(reader.Read(2, 1'000'000), ErrorKind::InvalidData, StartsWith("ZIP_DATA_INVALID:"));
}

TEST(ZipReader, ALargeDeclaredSizeTakesNoMoreMemoryThanTheDataCanFill) {
  // Eleven bytes that claim 3 GiB, under a limit that would allow it.
  const Bytes archive = ZipBuilder().Add({"claims", Of("eleven byte"), true, 0xC0000000u}).Build();
  ZipReader reader(archive);
  EXPECT_EQ(reader.Entries()[0].DeclaredSize, 0xC0000000u);
  const testing::LargestAllocationProbe probe;
  // The shift is done in size_t because 4 << 30 does not fit a 32-bit int. At 4 GiB the limit does
  // not stop the read, so the mismatch between 11 and 3221225472 has to.
  EXPECT_VULDO_ERROR(reader.Read(0, std::size_t{4} << 30), ErrorKind::InvalidData,
                     "ZIP_DATA_INVALID:length of claims is 11, not the declared 3221225472");
  // Memory must grow with the data that arrives: reserving the declared size up front would ask
  // for 3 GiB instead of at most 64 KiB.
  EXPECT_LE(probe.Largest(), 64u << 10);
}

TEST(ZipReader, DamageIsInvalidDataAndAMissingFileIsNotFound) {
  const Bytes good = ZipBuilder().Add({"a.txt", Of("some text"), true}).Build();
  EXPECT_VULDO_ERROR(ZipReader(Of("not an archive at all, just text")), ErrorKind::InvalidData,
                     StartsWith("ZIP_DATA_INVALID:"));
  // A ZIP is read from the record at its end, so losing the last five bytes makes the archive
  // unreadable although the entry's data is intact.
  EXPECT_VULDO_ERROR(ZipReader(Bytes(good.begin(), good.end() - 5)), ErrorKind::InvalidData,
                     StartsWith("ZIP_DATA_INVALID:"));

  // The fifth value replaces the CRC. Opening still succeeds, because the checksum can only be
  // compared once the data has been unpacked.
  ZipReader wrong_crc(ZipBuilder().Add({"a.txt", Of("some text"), true, std::nullopt, 0x12345678}).Build());
  EXPECT_VULDO_ERROR(wrong_crc.Read(0, 100), ErrorKind::InvalidData, HasSubstr("CRC"));

  const testing::TempDirectory temp;
  EXPECT_VULDO_ERROR(ZipReader(temp / "none.zip"), ErrorKind::FileNotFound, HasSubstr("none.zip"));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// As archivers that stream their output write them: sizes and CRC in a data descriptor after the data, and a
// local extra field (times of change, access and creation; owner) longer than the central one (one time).
TEST(ZipReader, ReadsEntriesWithDataDescriptorsAndDifferingExtraFields) {
  // The local field is 32 bytes long and the central one 24. Data begins after the local header's
  // own extra field, so a reader using the central length would start 8 bytes too early.
  const Bytes local_extra = {0x55, 0x54, 0x0D, 0x00, 0x07, 1,    2,    3, 4, 1, 2, 3,    4, 1, 2, 3,
                             4,    0x75, 0x78, 0x0B, 0x00, 0x01, 0x04, 0, 0, 0, 0, 0x04, 0, 0, 0, 0};
  const Bytes central_extra = {0x55, 0x54, 0x05, 0x00, 0x07, 1, 2, 3,    4, 0x75, 0x78, 0x0B,
                               0x00, 0x01, 0x04, 0,    0,    0, 0, 0x04, 0, 0,    0,    0};
  const Bytes big = Repeated(70'000);
  ZipBuilder builder;
  builder.Add(
      {"d/", {}, false, std::nullopt, std::nullopt, 0, std::nullopt, false, local_extra, central_extra});
  // The eighth value puts sizes and CRC in a descriptor after the data. It is true for both files,
  // one deflated and one stored, and false for the folder.
  builder.Add({"d/big.bin", big, true, std::nullopt, std::nullopt, 0, std::nullopt, true, local_extra,
               central_extra});
  builder.Add({"d/a.txt", Of("some text"), false, std::nullopt, std::nullopt, 0, std::nullopt, true,
               local_extra, central_extra});
  const testing::TempDirectory temp;
  WriteFile(temp / "streamed.zip", builder.Build());
  std::vector<ZipReader> readers;
  // Build is called a second time on the same builder, so it must leave the entries in place for
  // this reader to match the file.
  readers.emplace_back(builder.Build());
  readers.emplace_back(temp / "streamed.zip");
  for (ZipReader& reader : readers) {
    ASSERT_EQ(reader.Entries().size(), 3u);
    EXPECT_EQ(reader.Entries()[1].DeclaredSize, 70'000u);
    EXPECT_EQ(reader.Read(1, 70'000), big);
    EXPECT_EQ(reader.Read(2, 100), Of("some text"));
    // The limits and the checksum still hold.
    EXPECT_VULDO_ERROR(reader.Read(1, 69'999), ErrorKind::InvalidData, "ZIP_ENTRY_TOO_LARGE:d/big.bin");
  }

  // A descriptor that lies about the CRC is still caught when the entry is read.
  ZipReader wrong(ZipBuilder()
                      .Add({"a.txt", Of("some text"), true, std::nullopt, 0x12345678, 0, std::nullopt, true,
                            local_extra, central_extra})
                      .Build());
  EXPECT_VULDO_ERROR(wrong.Read(0, 100), ErrorKind::InvalidData, HasSubstr("CRC"));
}

TEST(ZipReader, ListsRepeatedNamesOnlyWhenAskedTo) {
  const testing::TempDirectory temp;
  WriteFile(temp / "twice.zip", ZipBuilder().Add({"a.json", {'1'}}).Add({"a.json", {'2'}}).Build());

  // Repeated names are refused by default, already on opening, since a lookup by name would be
  // ambiguous.
  EXPECT_VULDO_ERROR(ZipReader(temp / "twice.zip"), ErrorKind::InvalidData,
                     "ZIP_DATA_INVALID:repeated name a.json");
  EXPECT_VULDO_ERROR(ZipReader(ReadFileBytes(temp / "twice.zip", 1 << 20)), ErrorKind::InvalidData,
                     "ZIP_DATA_INVALID:repeated name a.json");
  ZipReader reader(temp / "twice.zip", ZipRepeatedNames::Allow);
  ASSERT_EQ(reader.Entries().size(), 2u);
  // With repeats allowed, the index tells the two entries apart: 1 gives the second one's data.
  EXPECT_EQ(reader.Read(1, 10), std::vector<std::uint8_t>{'2'});
}

}  // namespace
}  // namespace vuldo
