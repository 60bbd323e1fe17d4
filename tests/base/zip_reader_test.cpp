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

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An archive written field by field, so that a test can make it lie.
class ZipBuilder {
 public:
  struct Member {
    std::string Name;
    Bytes Content;
    bool Deflated = false;
    // Overrides of what the headers declare.
    std::optional<std::uint32_t> DeclaredSize;
    std::optional<std::uint32_t> Crc;
  };

  ZipBuilder& Add(Member member) {
    members_.push_back(std::move(member));
    return *this;
  }

  Bytes Build() const {
    Bytes out, directory;
    for (const Member& m : members_) {
      const Bytes data = m.Deflated ? Deflate(m.Content) : m.Content;
      const std::uint32_t crc = m.Crc.value_or(Crc32(m.Content));
      const std::uint32_t size = m.DeclaredSize.value_or(static_cast<std::uint32_t>(m.Content.size()));
      const auto offset = static_cast<std::uint32_t>(out.size());
      const std::uint16_t method = m.Deflated ? 8 : 0;
      // Local header: signature, version 2.0, flags (names in UTF-8), method, time, date of 1 January 1980.
      Put32(out, 0x04034B50);
      for (std::uint16_t v :
           {std::uint16_t{20}, std::uint16_t{0x0800}, method, std::uint16_t{0}, std::uint16_t{0x21}}) {
        Put16(out, v);
      }
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(data.size()));
      Put32(out, size);
      Put16(out, static_cast<std::uint16_t>(m.Name.size()));
      Put16(out, 0);
      out.insert(out.end(), m.Name.begin(), m.Name.end());
      out.insert(out.end(), data.begin(), data.end());

      Put32(directory, 0x02014B50);
      for (std::uint16_t v : {std::uint16_t{20}, std::uint16_t{20}, std::uint16_t{0x0800}, method,
                              std::uint16_t{0}, std::uint16_t{0x21}}) {
        Put16(directory, v);
      }
      Put32(directory, crc);
      Put32(directory, static_cast<std::uint32_t>(data.size()));
      Put32(directory, size);
      Put16(directory, static_cast<std::uint16_t>(m.Name.size()));
      for (int i = 0; i < 4; ++i) Put16(directory, 0);  // extra, comment, disk, internal attributes
      Put32(directory, 0);                              // external attributes
      Put32(directory, offset);
      directory.insert(directory.end(), m.Name.begin(), m.Name.end());
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint16_t>(members_.size()));
    Put16(out, static_cast<std::uint16_t>(members_.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, directory_offset);
    Put16(out, 0);
    return out;
  }

 private:
  static void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  }

  std::vector<Member> members_;
};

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

    EXPECT_EQ(reader.Read(0, 9), Of("{\"id\": 1}"));
    EXPECT_EQ(reader.Read(1, 0), Bytes{});
    EXPECT_EQ(reader.Read(2, 100'000), big);
    EXPECT_EQ(reader.Read(3, 100), Of("utf-8 name"));
    EXPECT_EQ(reader.Read(2, 100'000), big);
    EXPECT_VULDO_ERROR(reader.Read(4, 100), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  }
}

TEST(ZipReader, HoldsEveryEntryToTheLimitWhateverItDeclares) {
  const Bytes big = Repeated(200'000);
  const Bytes archive = ZipBuilder()
                            .Add({"honest", big, true})
                            .Add({"understated", big, true, 10})
                            .Add({"stored understated", big, false, 10})
                            .Build();
  ZipReader reader(archive);
  EXPECT_VULDO_ERROR(reader.Read(0, 199'999), ErrorKind::InvalidData, "ZIP_ENTRY_TOO_LARGE:honest");

  const testing::LargestAllocationProbe probe;
  EXPECT_VULDO_ERROR(reader.Read(1, 50'000), ErrorKind::InvalidData, StartsWith("ZIP_"));
  EXPECT_VULDO_ERROR(reader.Read(2, 50'000), ErrorKind::InvalidData, StartsWith("ZIP_"));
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
  EXPECT_VULDO_ERROR(reader.Read(0, std::size_t{4} << 30), ErrorKind::InvalidData,
                     "ZIP_DATA_INVALID:length of claims is 11, not the declared 3221225472");
  EXPECT_LE(probe.Largest(), 64u << 10);
}

TEST(ZipReader, DamageIsInvalidDataAndAMissingFileIsNotFound) {
  const Bytes good = ZipBuilder().Add({"a.txt", Of("some text"), true}).Build();
  EXPECT_VULDO_ERROR(ZipReader(Of("not an archive at all, just text")), ErrorKind::InvalidData,
                     StartsWith("ZIP_DATA_INVALID:"));
  EXPECT_VULDO_ERROR(ZipReader(Bytes(good.begin(), good.end() - 5)), ErrorKind::InvalidData,
                     StartsWith("ZIP_DATA_INVALID:"));

  ZipReader wrong_crc(ZipBuilder().Add({"a.txt", Of("some text"), true, std::nullopt, 0x12345678}).Build());
  EXPECT_VULDO_ERROR(wrong_crc.Read(0, 100), ErrorKind::InvalidData, HasSubstr("CRC"));

  const testing::TempDirectory temp;
  EXPECT_VULDO_ERROR(ZipReader(temp / "none.zip"), ErrorKind::FileNotFound, HasSubstr("none.zip"));
}

}  // namespace
}  // namespace vuldo
