/*
 * Checks the palette reader on COL and IMG files written into a temporary folder. The first two
 * tests are tables: each case writes its bytes to a fresh folder, opens a provider on it and
 * compares the record field by field, notes included. The last test looks at Inspect, which merges
 * file names from several places into one ordered list without duplicates. Broken or absent files
 * are expected to give a record with empty fields and notes, so one bad file does not end the
 * probe.
 */
#include "tools/probe/palette_metadata_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Reader = VuldoPaletteMetadataReader;

// Writes the low byte first: 0xB123 becomes 23 B1 00 00. The four bytes from `at` on must exist,
// as no bounds are checked.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Builds a zeroed file of the given length with two header fields. Below 8 bytes the fields do not
// fit and are left out, so the short case passes values that are never written.
Bytes Col(std::size_t length, std::uint32_t length_field, std::uint32_t version) {
  Bytes bytes(length, 0);
  if (length >= 8) {
    PutU32(bytes, 0, length_field);
    PutU32(bytes, 4, version);
  }
  return bytes;
}

// An IMG header of 8 × 8 pixels with the palette flag, and `after` bytes following its 64 pixels.
Bytes FlaggedImg(std::size_t after) {
  // With 768 bytes after the pixels the file is 12 + 64 + 768 = 844 bytes long.
  Bytes bytes(12 + 64 + after, 0);
  bytes[4] = 8;
  bytes[6] = 8;
  // The palette flag; the "no flag" case clears just this byte.
  bytes[9] = 0x01;
  bytes[10] = 64;
  return bytes;
}

TEST(PaletteMetadataReader, ReadsColFiles) {
  struct Case {
    const char* Name;
    Bytes File;
    bool Valid;
    std::optional<std::int32_t> LengthField;
    std::optional<bool> LengthMatches;
    std::optional<std::string> VersionHex;
    std::int32_t PaletteLength;
    std::vector<std::string> Notes;
  };
  const std::string triplets = "Payload does not contain exactly 256 RGB triplets.";
  // A valid file has 8 header bytes and 768 of payload, 776 in all. The notes do not explain every
  // refusal: a wrong version is visible only in VersionHex. In the 780-byte case length field and
  // version are both fine, and the payload of 772 alone makes it invalid.
  const std::vector<Case> cases = {
      {"good", Col(776, 776, 0xB123), true, 776, true, "0x0000B123", 768, {}},
      {"other version", Col(776, 776, 0xB124), false, 776, true, "0x0000B124", 768, {}},
      {"short",
       Col(6, 0, 0),
       false,
       {},
       {},
       {},
       0,
       {"File is shorter than the 8-byte COL header used by original Vuldo behavior.", triplets}},
      {"long", Col(780, 780, 0xB123), false, 780, true, "0x0000B123", 772, {triplets}},
      // A length field beyond what a signed 32-bit value holds matches no file; the probe goes on.
      {"0xFF bytes", Bytes(776, 0xFF), false, {}, false, "0xFFFFFFFF", 768, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TempDirectory folder;
    WriteFile(folder / "PAL.COL", c.File);
    const auto provider = VuldoFileProvider::Open(folder.Path());
    const VuldoPaletteFileMetadata record = Reader::ReadCol(*provider, "PAL.COL");
    EXPECT_EQ(record.Kind, "COL");
    EXPECT_EQ(record.IsValidForPaletteUse, c.Valid);
    EXPECT_EQ(record.LengthField, c.LengthField);
    // Three states: true, false, and empty when the file is too short to hold the field.
    EXPECT_EQ(record.LengthFieldMatchesFileLength, c.LengthMatches);
    EXPECT_EQ(record.VersionHex, c.VersionHex);
    EXPECT_EQ(record.PaletteDataLength, c.PaletteLength);
    // Integer division drops a partial triplet: 772 / 3 gives 257, with one byte left over.
    EXPECT_EQ(record.ColorCount, c.PaletteLength / 3);
    EXPECT_EQ(record.Notes, c.Notes);
    EXPECT_EQ(record.File.Length, static_cast<std::int64_t>(c.File.size()));
    EXPECT_TRUE(record.File.Sha256);
  }
}

TEST(PaletteMetadataReader, ReadsImagePalettes) {
  struct Case {
    const char* Name;
    Bytes File;
    bool Valid;
    std::optional<std::int32_t> PaletteLength;
    std::optional<std::int32_t> HeaderLength;
    std::vector<std::string> Notes;
  };
  Bytes unflagged = FlaggedImg(768);
  unflagged[9] = 0;
  // The palette length is what was found, capped at 768: 800 bytes report 768 and are valid, 700
  // report 700 and are not. The wall case is filled with 0xFF, so its flag byte would read as set;
  // the size of 4096 must be tested before any header field. The tiny file still reports the
  // header length of 12, though it has only 5 bytes.
  const std::vector<Case> cases = {
      {"exact", FlaggedImg(768), true, 768, 12, {}},
      {"trailing",
       FlaggedImg(800),
       true,
       768,
       12,
       {"File has trailing bytes after the first 768-byte embedded palette; original Vuldo behavior reads "
        "the "
        "first palette only."}},
      {"short palette",
       FlaggedImg(700),
       false,
       700,
       12,
       {"Embedded palette flag is set but there are not 768 palette bytes after image data."}},
      {"no flag", unflagged, false, {}, 12, {"IMG header does not set the embedded palette flag."}},
      {"wall",
       Bytes(4096, 0xFF),
       false,
       {},
       {},
       {"original Vuldo behavior treats 4096-byte IMG files as headerless 64x64 wall textures; no embedded "
        "palette is read."}},
      {"tiny",
       Bytes(5, 0),
       false,
       {},
       12,
       {"File is shorter than the 12-byte IMG header used by original Vuldo behavior."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TempDirectory folder;
    WriteFile(folder / "FACE.MNU", c.File);
    const auto provider = VuldoFileProvider::Open(folder.Path());
    // The reading method decides the kind, not the extension: an .MNU file is reported as IMG.
    const VuldoPaletteFileMetadata record = Reader::ReadImg(*provider, "FACE.MNU");
    EXPECT_EQ(record.Kind, "IMG");
    EXPECT_EQ(record.IsValidForPaletteUse, c.Valid);
    EXPECT_EQ(record.PaletteDataLength, c.PaletteLength);
    EXPECT_EQ(record.HeaderLength, c.HeaderLength);
    EXPECT_EQ(record.Notes, c.Notes);
  }
}

TEST(PaletteMetadataReader, GathersNamesFromTheFolderTheKnownListAndTheCaller) {
  testing::TempDirectory folder;
  WriteFile(folder / "dreary.col", Col(776, 776, 0xB123));
  WriteFile(folder / "Extra.Col", Col(10, 10, 0));
  WriteFile(folder / "wall.img", Bytes(4096, 0));
  CreateFolders(folder / "SUB");
  // Lies in a subfolder and must not appear in the result, as the folder is searched at its top
  // level only.
  WriteFile(folder / "SUB" / "DEEP.COL", Col(776, 776, 0xB123));
  const auto provider = VuldoFileProvider::Open(folder.Path());
  // The folder part of a candidate is cut off, and names that are neither COL nor IMG, or are
  // blank, are skipped.
  const std::vector<std::string> candidates = {"pal.col", "maps/FLOOR.IMG", "WALLB.SET", "  "};

  const auto records = Reader::Inspect(folder.Path(), *provider, candidates);
  std::vector<std::string> names;
  for (const auto& record : records)
    names.push_back(record.Kind + ":" + record.Filename + ":" + record.File.Source);
  // COL records come before IMG records, each group in name order. The file dreary.col appears
  // once, under the upper-case spelling, while Extra.Col and wall.img keep the spelling they have
  // on disk.
  EXPECT_EQ(names,
            (std::vector<std::string>{"COL:CHARSHT.COL:missing", "COL:DAYTIME.COL:missing",
                                      "COL:DREARY.COL:loose", "COL:Extra.Col:loose", "COL:PAL.COL:missing",
                                      "IMG:FLOOR.IMG:missing", "IMG:wall.img:loose"}));
  // A name that is not found still gets a record, with a note in place of data.
  EXPECT_EQ(records[0].Notes, std::vector<std::string>{"File was not found in loose files or GLOBAL.QDA."});
  EXPECT_EQ(records[0].Parser, "original Vuldo behavior COL palette");
  // Record 2 is DREARY.COL, so the lower-case file on disk was really read under that name.
  EXPECT_TRUE(records[2].IsValidForPaletteUse);
}

}  // namespace
}  // namespace vuldo
