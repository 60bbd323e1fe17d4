/*
 * Checks source path normalization, the case-insensitive source index, file blobs, SHA-256 hex
 * output and the QDA archive reader. The archive tests build small files in memory from a count
 * word, payload bytes and 18-byte footer entries, write them to a temporary folder and load them
 * back. Because each input is assembled byte by byte, the expected offsets, lengths and error
 * texts can be worked out on paper. Loading settles the layout and the names, while decoding waits
 * until a member is opened.
 */
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "source/archive/hashing.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_file.h"
#include "source/archive/source_index.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// A footer entry worked by hand: the 12-byte name field, the marker and the length.
Bytes FooterEntry(std::string_view name_field, std::uint16_t marker, std::uint32_t length) {
  // The name is copied as given, so a name field may hold zeros of its own. Resizing pads a short
  // name with zeros to 12 bytes and would cut a longer one. With 2 marker bytes and 4 length bytes
  // an entry has 18 bytes.
  Bytes entry(name_field.begin(), name_field.end());
  entry.resize(12, 0);
  entry.push_back(static_cast<std::uint8_t>(marker));
  entry.push_back(static_cast<std::uint8_t>(marker >> 8));
  // Lowest byte first: 0x80000000 becomes 00 00 00 80.
  for (int i = 0; i < 4; ++i) entry.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  return entry;
}

// In the braces of a call, {2, 0} becomes a Bytes holding the two values 2 and 0, not two zeros,
// because a vector prefers its initializer-list constructor. That is how the tests write the
// leading count word.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Trimming covers the no-break space U+00A0 as well as blanks and tabs, and the letter case is
// kept. That literal is split in two because a hex escape takes in every hex digit after it, and
// the A of A.IMG is one.
TEST(SourcePath, NormalizesSpellingsOfOneName) {
  const struct {
    std::string_view Path;
    std::string_view Normalized;
  } cases[] = {
      {"start.mif", "start.mif"},
      {"  START.MIF \t", "START.MIF"},
      {"START.MIF/", "START.MIF"},
      {"maps//x.mif", "maps/x.mif"},
      {"maps\\x.mif", "maps/x.mif"},
      {"\xC2\xA0"
       "A.IMG",
       "A.IMG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(VuldoSourcePath::Normalize(c.Path), c.Normalized);
  }
}

// A path of blanks counts as empty, and a leading backslash counts as a root just as a slash does.
// The last case is U+0085, a control character whose two UTF-8 bytes are both above 0x7F, so a
// test for bytes below 0x20 would not find it.
TEST(SourcePath, RefusesEmptyRootedAndUnsafePaths) {
  const struct {
    std::string_view Path;
    std::string_view Message;
  } cases[] = {
      {"", "Vuldo source path is required."},
      {"   ", "Vuldo source path is required."},
      {"/START.MIF", "Vuldo source path must be relative."},
      {"\\START.MIF", "Vuldo source path must be relative."},
      {"./START.MIF", "Vuldo source path is unsafe."},
      {"a/../START.MIF", "Vuldo source path is unsafe."},
      {"MAPS/A:B.MIF", "Vuldo source path is unsafe."},
      {"A\x01.MIF", "Vuldo source path is unsafe."},
      {"A\xC2\x85.MIF", "Vuldo source path is unsafe."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_VULDO_ERROR(VuldoSourcePath::Normalize(c.Path), ErrorKind::Argument, std::string(c.Message));
  }
}

// The underscore is 0x5F, between B (0x42) and b (0x62). Compared in upper case, AB comes before
// A_B; compared in lower case, the two would change places and this order would fail.
TEST(SourceIndex, SortsByUpperCaseSoThatUnderscoreFollowsLetters) {
  const VuldoSourceIndex index({{"a_b"}, {"Ab"}, {"A1"}, {"A"}, {"b"}});
  std::vector<std::string> order;
  for (const auto& entry : index.Entries()) order.push_back(entry.RelativePath);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "Ab", "a_b", "b"}));
  // Lookup trims the name and ignores case, yet the entry keeps the spelling it was built with.
  ASSERT_NE(index.TryGet(" AB "), nullptr);
  EXPECT_EQ(index.TryGet("ab")->RelativePath, "Ab");
  EXPECT_FALSE(index.Contains("C"));
  // Only the start of the message is fixed, so the test does not depend on which of the two
  // spellings is reported.
  EXPECT_VULDO_ERROR(VuldoSourceIndex({{"A.IMG"}, {"a.img"}}), ErrorKind::InvalidData,
                     HasSubstr("Vuldo source index contains a case-insensitive duplicate: "));
}

// Equality looks at the shared pointer and not at the content. The copy shares its buffer with the
// original and is equal; after it gets a second buffer with the same two bytes it is not.
TEST(FileBlob, ComparesBytesByIdentity) {
  const auto bytes = std::make_shared<const VuldoBytes>(VuldoBytes{1, 2});
  const VuldoFileBlob a{"A", "loose", bytes, {}, false, {}};
  VuldoFileBlob b = a;
  EXPECT_EQ(a, b);
  b.Bytes = std::make_shared<const VuldoBytes>(VuldoBytes{1, 2});
  EXPECT_NE(a, b);
  const FileMetadata metadata = a.ToMetadata();
  EXPECT_EQ(metadata.Length, 2);
  EXPECT_EQ(metadata.Sha256, Hashing::Sha256Hex(*bytes));
  EXPECT_EQ(FileMetadata::Missing("X"), (FileMetadata{"X", "missing", false, 0, {}, {}, {}}));
}

// The case 0x0A shows that a leading zero digit is kept. The long constant is the SHA-256 digest
// of empty input.
TEST(Hashing, WritesUpperCaseHex) {
  EXPECT_EQ(Hashing::ToHexString(Bytes{0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(Hashing::Sha256Hex(Bytes{}), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  const Bytes large = {9, 1, 2, 3, 9};
  // The view covers the middle three bytes, so the 9 on either side must not enter the digest.
  EXPECT_EQ(Hashing::Sha256Hex(std::span(large).subspan(1, 3)), Hashing::Sha256Hex(Bytes{1, 2, 3}));
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder_. Within
// one test, Write reuses a single file name, and a later call replaces the earlier archive.
class QdaArchiveTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const Bytes& bytes) {
    const auto path = folder_ / "GLOBAL.QDA";
    WriteFile(path, bytes);
    return path;
  }

  testing::TempDirectory folder_;
};

// The footer stores lengths but no offsets, so each offset is the sum of what came before. The
// file has 2 + 4 + 2 * 18 = 42 bytes, which puts the footer at 42 - 36 = 6, exactly where the
// second member ends.
TEST_F(QdaArchiveTest, ReadsMembersAtCumulativeOffsetsInFooterOrder) {
  // Two members: "ZZ.IMG" of 3 bytes at offset 2, then "A.INF" of 1 byte at offset 5.
  const Bytes file = Join({{2, 0}, {7, 8, 9}, {4}, FooterEntry("ZZ.IMG", 0, 3), FooterEntry("A.INF", 0, 1)});
  const QdaArchive archive = QdaArchive::Load(Write(file));

  EXPECT_EQ(archive.EntryCount(), 2);
  EXPECT_EQ(archive.InfEntryCount(), 1);
  EXPECT_EQ(archive.FooterStart(), 6);
  EXPECT_EQ(archive.Sha256(), Hashing::Sha256Hex(file));
  EXPECT_EQ(archive.EnumerateEntries(),
            (std::vector<VuldoQdaEntryMetadata>{{"ZZ.IMG", 0, 2, 3, false}, {"A.INF", 1, 5, 1, false}}));
  // The slice reports the stored spelling, not the one asked for. A name that is absent gives an
  // empty optional further down, not an error.
  const auto slice = archive.TryOpen("zz.img");
  ASSERT_TRUE(slice.has_value());
  EXPECT_EQ(slice->RelativePath, "ZZ.IMG");
  EXPECT_EQ(Bytes(slice->Memory.begin(), slice->Memory.end()), (Bytes{7, 8, 9}));
  EXPECT_TRUE(slice->IsZeroCopyArchiveView);
  EXPECT_EQ(slice->ArchiveOffset, 2);
  EXPECT_EQ(slice->ArchiveRecordIndex, 0);
  EXPECT_FALSE(archive.TryOpen("B.IMG").has_value());
  EXPECT_EQ(archive.TryGetFileMetadata("a.inf"),
            (FileMetadata{"A.INF", "GLOBAL.QDA", true, 1, {}, 5, false}));
  EXPECT_EQ(archive.ToMetadata().RelativePath, "GLOBAL.QDA");
}

// The inner scope destroys the archive before the slice is read, so the slice must itself keep the
// bytes alive. A bare view into a buffer owned by the archive alone would dangle here.
TEST_F(QdaArchiveTest, SliceOutlivesTheArchive) {
  std::optional<VuldoSourceSlice> slice;
  {
    const QdaArchive archive = QdaArchive::Load(Write(Join({{1, 0}, {5, 6}, FooterEntry("A.IMG", 0, 2)})));
    slice = archive.TryOpen("A.IMG");
  }
  ASSERT_TRUE(slice.has_value());
  EXPECT_EQ(slice->Memory[1], 6);
}

// The footer position is the file size less 18 bytes per member. Three bytes with a count of 1
// give 3 - 18 = -15, before offset 2. With one spare byte the size is 23 and the footer starts at
// 5, but the payload ends at 2 + 2 = 4. The 2 GiB member would also pass the footer, so its
// message shows that the size limit is tested first. The name with a zero inside needs an explicit
// length of 7, or the view would stop at the zero.
TEST_F(QdaArchiveTest, RefusesMalformedFiles) {
  const struct {
    const char* Name;
    Bytes File;
    std::string Message;
  } cases[] = {
      {"one byte", {0}, "GLOBAL.QDA is too short."},
      {"footer before offset 2", {1, 0, 0}, "GLOBAL.QDA footer is outside file bounds."},
      {"byte between payload and footer", Join({{1, 0}, {5, 6, 0}, FooterEntry("A.IMG", 0, 2)}),
       "GLOBAL.QDA payload/footer mismatch: parsed payload ends at 4, footer begins at 5."},
      {"member past the footer", Join({{1, 0}, {5}, FooterEntry("A.IMG", 0, 2)}),
       "GLOBAL.QDA member exceeds the payload boundary: A.IMG"},
      {"2 GiB member", Join({{1, 0}, FooterEntry("A.IMG", 0, 0x80000000u)}),
       "GLOBAL.QDA member is too large for this runtime: A.IMG"},
      {"bytes after the terminator", Join({{1, 0}, FooterEntry(std::string_view("A.IMG\0X", 7), 0, 0)}),
       "GLOBAL.QDA member name has non-zero bytes after its terminator."},
      {"empty name", Join({{1, 0}, FooterEntry("", 0, 0)}), "GLOBAL.QDA contains an empty member name."},
      {"byte 0x7F", Join({{1, 0}, FooterEntry("A\x7F", 0, 0)}),
       "GLOBAL.QDA member name contains a non-ASCII character."},
      {"byte 0x80", Join({{1, 0}, FooterEntry("A\x80", 0, 0)}),
       "GLOBAL.QDA member name contains a non-ASCII character."},
      {"names equal ignoring case", Join({{2, 0}, FooterEntry("a.img", 0, 0), FooterEntry("A.IMG", 0, 0)}),
       "GLOBAL.QDA contains a case-insensitive duplicate member: A.IMG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(QdaArchive::Load(Write(c.File)), ErrorKind::InvalidData, c.Message);
  }
}

// Twelve characters fill the name field and leave no room for a terminator, so the reader must
// stop at the field's end. Both members have length 0, which is allowed.
TEST_F(QdaArchiveTest, ReadsNamesOfTwelveCharactersAndBackslashes) {
  const QdaArchive archive = QdaArchive::Load(
      Write(Join({{2, 0}, FooterEntry("ABCDEFGH.IMG", 0, 0), FooterEntry("D\\X.IMG", 0, 0)})));
  const auto entries = archive.EnumerateEntries();
  EXPECT_EQ(entries[0].Name, "ABCDEFGH.IMG");
  EXPECT_EQ(entries[1].Name, "D/X.IMG");
}

// With a count of 0 the payload end and the footer start are both 2, the size of the file.
TEST_F(QdaArchiveTest, EmptyArchiveLoads) {
  const QdaArchive archive = QdaArchive::Load(Write({0, 0}));
  EXPECT_EQ(archive.EntryCount(), 0);
  EXPECT_EQ(archive.ParsedPayloadEnd(), 2);
}

// A non-zero marker does not stop the archive from loading. The member is counted as unsupported,
// and the error comes when it is opened.
TEST_F(QdaArchiveTest, CompressedMemberNeedsADecoder) {
  const Bytes file = Join({{1, 0}, {1}, FooterEntry("A.IMG", 0x0102, 1)});
  const QdaArchive plain = QdaArchive::Load(Write(file));
  EXPECT_EQ(plain.CompressedEntryCount(), 1);
  EXPECT_EQ(plain.UnsupportedCompressedEntryCount(), 1);
  EXPECT_VULDO_ERROR(plain.TryOpen("A.IMG"), ErrorKind::InvalidData,
                     "GLOBAL.QDA member A.IMG uses unsupported compression marker 0x0102.");

  // Returns two bytes for one stored byte, so the slice length of 2 below can only come from the
  // decoded data. On empty input it throws an error of another kind, to show how the archive
  // passes on a decoder's failure.
  struct Doubler final : IVuldoQdaCompressionDecoder {
    std::string Identity() const override { return "doubler"; }
    bool Supports(std::uint16_t marker) const override { return marker == 0x0102; }
    VuldoBytes Decode(std::uint16_t, std::span<const std::uint8_t> stored) const override {
      if (stored.empty()) Throw(ErrorKind::InputOutput, "EMPTY");
      return {stored[0], stored[0]};
    }
  };
  const QdaArchive decoded = QdaArchive::Load(Write(file), std::make_shared<Doubler>());
  EXPECT_EQ(decoded.UnsupportedCompressedEntryCount(), 0);
  const auto slice = decoded.TryOpen("A.IMG");
  ASSERT_TRUE(slice.has_value());
  EXPECT_TRUE(slice->Compressed);
  EXPECT_FALSE(slice->IsZeroCopyArchiveView);
  EXPECT_EQ(slice->Length(), 2);

  // Loading succeeds although this member cannot be decoded, which shows that the decoder's Decode
  // runs on opening. Its InputOutput error reaches the caller as InvalidData with the decoder's
  // identity in the text.
  const QdaArchive empty =
      QdaArchive::Load(Write(Join({{1, 0}, FooterEntry("A.IMG", 0x0102, 0)})), std::make_shared<Doubler>());
  EXPECT_VULDO_ERROR(empty.TryOpen("A.IMG"), ErrorKind::InvalidData,
                     "GLOBAL.QDA member A.IMG could not be decoded by doubler.");
}

// Only the write time changes; the bytes and the length stay the same, so the check cannot rest on
// content alone. The step of five seconds is large enough for file systems with coarse time
// stamps. Opening a member still works afterwards, so a caller who needs the check must ask for
// it.
TEST_F(QdaArchiveTest, NoticesARewriteWithANewWriteTime) {
  const Bytes file = Join({{1, 0}, {1}, FooterEntry("A.IMG", 0, 1)});
  const auto path = Write(file);
  const QdaArchive archive = QdaArchive::Load(path);
  EXPECT_NO_THROW(archive.VerifyBackingFileUnchanged());
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_VULDO_ERROR(archive.VerifyBackingFileUnchanged(), ErrorKind::InvalidData,
                     "GLOBAL.QDA changed or disappeared after the Vuldo source session was opened.");
  EXPECT_TRUE(archive.TryOpen("A.IMG").has_value());
}

TEST_F(QdaArchiveTest, MissingFileAndLinkAreRefused) {
  EXPECT_VULDO_ERROR(QdaArchive::Load(folder_ / "NONE.QDA"), ErrorKind::FileNotFound,
                     "Vuldo QDA archive was not found.");
  EXPECT_VULDO_ERROR(QdaArchive::Load(""), ErrorKind::Argument, "Vuldo QDA path is required.");
  // The target is an archive that loads when named directly, as the empty-archive test shows, so
  // the refusal below can only be due to the link.
  const auto target = Write({0, 0});
  std::filesystem::create_symlink(target, folder_ / "LINK.QDA");
  EXPECT_VULDO_ERROR(QdaArchive::Load(folder_ / "LINK.QDA"), ErrorKind::InvalidData,
                     "Vuldo QDA archive must not be a reparse point.");
}

}  // namespace
}  // namespace vuldo
