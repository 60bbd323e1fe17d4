/*
 * Checks what is read about texture files without decoding their pixels. Small files are generated
 * in a temporary folder and read through a file provider, first one by one for each file form,
 * then as a merged candidate list. The form is chosen from the name and the header, and a file
 * that cannot be used still gives a record, with notes saying why. The final test covers how names
 * are cleaned, merged and sorted before such records are made.
 */
#include "tools/probe/texture_metadata_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;
namespace Reader = VuldoTextureMetadataReader;

// Writes a twelve-byte header of six words, low byte first: x offset, y offset, width, height,
// flags and data length. The rest stays zero. The loop stops at the end of a short file, so a
// length of 11 gives a cut header instead of a write past the buffer.
Bytes Img(int width, int height, int flags, int data_length, std::size_t file_length) {
  Bytes bytes(file_length, 0);
  const int words[] = {3, 5, width, height, flags, data_length};
  for (int i = 0; i < 6 && 2 * i + 1 < static_cast<int>(file_length); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  return bytes;
}

TEST(TextureMetadataReader, ReadsEachFileForm) {
  struct Case {
    const char* Name;
    Bytes File;
    bool Valid;
    std::int32_t Count;
    std::optional<std::int32_t> Width;
    std::optional<std::string> Compression;
    std::optional<std::int64_t> Encoded;
    std::optional<std::int64_t> Decoded;
    std::size_t NoteCount;
  };
  // SET files are counted in chunks of 64 x 64 = 4096 bytes. TBS2.SET is padded from 16383 to
  // 16384 and holds four; WALLA.SET with the same length holds three whole chunks, 12288 bytes,
  // and is invalid. SLIDER.IMG ignores its own 64 x 64 header for a fixed 289 x 7. FACE.MNU is
  // exactly one chunk and is read without a header. CUT.IMG claims 500 data bytes but is only 100
  // long.
  const std::vector<Case> cases = {
      {"TBS2.SET", Bytes(16383), true, 4, 64, "None", 16384, 16384, 1},
      {"WALLA.SET", Bytes(16383), false, 3, {}, "None", 16383, 12288, 1},
      {"EMPTY.SET", Bytes(), false, 0, {}, "None", 0, 0, 0},
      {"SLIDER.IMG", Img(64, 64, 0, 4084, 4096), true, 1, 289, "RawOverride", 4096, 289 * 7, 1},
      {"FACE.MNU", Bytes(4096, 7), true, 1, 64, "HeaderlessWall", 4096, 4096, 1},
      {"TINY.IMG", Bytes(11), false, 0, {}, "Unrecognized", 11, {}, 1},
      {"TYPE8.IMG", Img(20, 10, 0x0108, 100, 1000), true, 1, 20, "Type08", 100, 200, 0},
      {"ODD.IMG", Img(20, 10, 0x0002, 100, 1000), false, 0, 20, "Unrecognized", 100, 200, 1},
      {"CUT.IMG", Img(20, 10, 0, 500, 100), false, 0, 20, "None", 500, 200, 1},
      {"ANIM.DFA", Bytes(100), false, 0, {}, {}, {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a folder of its own, so the provider sees just the file under test.
    testing::TempDirectory folder;
    WriteFile(folder / c.Name, c.File);
    const auto provider = VuldoFileProvider::Open(folder.Path());
    const VuldoTextureFileMetadata record = Reader::Read(*provider, c.Name, {"VoxelTexture"});
    EXPECT_EQ(record.IsValidForTextureUse, c.Valid);
    EXPECT_EQ(record.TextureCount, c.Count);
    EXPECT_EQ(record.UniformWidth, c.Width);
    EXPECT_EQ(record.Compression, c.Compression);
    EXPECT_EQ(record.EncodedDataLength, c.Encoded);
    EXPECT_EQ(record.ExpectedDecodedByteCount, c.Decoded);
    EXPECT_EQ(record.Notes.size(), c.NoteCount);
    EXPECT_TRUE(record.File.Exists);
  }
}

TEST(TextureMetadataReader, KeepsTheHeaderFieldsAndNotes) {
  testing::TempDirectory folder;
  WriteFile(folder / "TYPE8.IMG", Img(20, 10, 0x0108, 100, 1000));
  WriteFile(folder / "ODD.IMG", Img(20, 10, 0x0002, 100, 1000));
  WriteFile(folder / "TBS2.SET", Bytes(16383));
  WriteFile(folder / "ANIM.DFA", Bytes(100));
  const auto provider = VuldoFileProvider::Open(folder.Path());

  const auto typed = Reader::Read(*provider, "TYPE8.IMG", {});
  EXPECT_EQ(typed.HeaderLength, 12);
  EXPECT_EQ(typed.FirstImageXOffset, 3);
  EXPECT_EQ(typed.FirstImageYOffset, 5);
  EXPECT_EQ(typed.ImageFlags, 0x0108);
  // The flags 0x0108 combine the compression type in the low byte with a palette flag above it,
  // which is why the type is still reported as Type08.
  EXPECT_EQ(typed.HasEmbeddedPaletteFlag, true);
  // The palette follows the image data: 12 header bytes plus 100 data bytes give 112.
  EXPECT_EQ(typed.PaletteDataOffset, 112);
  EXPECT_EQ(typed.Parser, Reader::ImgParser);
  EXPECT_EQ(Reader::Read(*provider, "ODD.IMG", {}).Notes, Strings{"Unrecognized IMG/MNU low flags 0x0002."});

  // Asked for in lower case to show that both the file lookup and the padding rule for this name
  // ignore case.
  const auto padded = Reader::Read(*provider, "tbs2.set", {});
  EXPECT_EQ(padded.SetUsedTbs2Padding, true);
  // True only because of the padding; 16383 itself is not a multiple of 4096.
  EXPECT_EQ(padded.SetLengthMultipleOfChunkSize, true);
  EXPECT_EQ(padded.Notes,
            Strings{"original Vuldo behavior pads TBS2.SET by one byte before counting 64x64 chunks."});

  const auto animated = Reader::Read(*provider, "ANIM.DFA", {});
  EXPECT_FALSE(animated.IsSupportedForTextureMetadata);
  EXPECT_EQ(animated.Notes, Strings{"Texture metadata reader does not yet support .DFA files."});
  // The file exists, but an unsupported extension leaves its hash unset.
  EXPECT_FALSE(animated.File.Sha256);
  const auto gone = Reader::Read(*provider, "GONE.DFA", {});
  // For a missing file of an unsupported type, the note about the missing file comes last.
  EXPECT_EQ(gone.Notes.back(), "File was not found in loose files or GLOBAL.QDA.");
}

TEST(TextureMetadataReader, MergesCandidatesAndSortsByExtension) {
  testing::TempDirectory folder;
  WriteFile(folder / "WALLA.SET", Bytes(4096));
  const auto provider = VuldoFileProvider::Open(folder.Path());
  VuldoTextureCandidates candidates;
  // Folders are cut off, blank names dropped and case ignored, so seven names leave three records.
  // The spelling seen first is kept, which is why the record is named walla.set and not WALLA.SET.
  candidates.Add(Strings{"WALL_D05.IMG", "walla.set", "", "art/DOOR.IMG"}, "VoxelTexture");
  candidates.Add(Strings{"WALLA.SET", "Door.img", " "}, "FlatTexture");

  const auto records = Reader::Inspect(*provider, candidates);
  ASSERT_EQ(records.size(), 3U);
  // "_" folds above the letters, so WALL_D05 sorts after WALLA in any one extension.
  EXPECT_EQ(records[0].Filename, "DOOR.IMG");
  // Both kinds are kept for the merged name, sorted by text and not in the order they were added.
  EXPECT_EQ(records[0].DependencyKinds, (Strings{"FlatTexture", "VoxelTexture"}));
  EXPECT_EQ(records[1].Filename, "WALL_D05.IMG");
  EXPECT_EQ(records[1].File, FileMetadata::Missing("WALL_D05.IMG"));
  EXPECT_EQ(records[1].Notes, Strings{"File was not found in loose files or GLOBAL.QDA."});
  // Support depends on the extension, so a missing IMG file is still of a supported type.
  EXPECT_TRUE(records[1].IsSupportedForTextureMetadata);
  // IMG sorts before SET, which puts this record last although its name would come before
  // WALL_D05.
  EXPECT_EQ(records[2].Filename, "walla.set");
  EXPECT_EQ(records[2].File.Source, "loose");
  EXPECT_TRUE(records[2].IsValidForTextureUse);

  VuldoTextureCandidates same_extension;
  same_extension.Add(Strings{"WALL_D05.SET", "WALLA.SET"}, "VoxelTexture");
  const auto sets = Reader::Inspect(*provider, same_extension);
  // With one extension the names decide. They differ at the fifth character, where A is 0x41 and
  // the underscore 0x5F; folding to lower case would make the letter 0x61 and reverse the order.
  EXPECT_EQ(sets[0].Filename, "WALLA.SET");
  EXPECT_EQ(sets[1].Filename, "WALL_D05.SET");
}

}  // namespace
}  // namespace vuldo
