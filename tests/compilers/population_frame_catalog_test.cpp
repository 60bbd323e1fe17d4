/*
 * Checks the tab-separated catalog of population frames, from its text form up to the lookups
 * built on it. Rows made by one helper are written out and parsed back, and hand-made lines show
 * which error each kind of damage gives. The same rows then fill the in-memory catalog, which
 * sorts an owner's frames and judges their indices at lookup, not at construction. The functions
 * that turn an owner into a folder and a frame into an asset path are called on their own, without
 * a catalog.
 */
#include "compilers/population/frame_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Catalog = VuldoPopulationFrameCatalogV01;
using Frames = VuldoInProcessPopulationGraphCompilerV01::FrameCatalog;

// Callers vary just the kind, owner and index. The index also goes into AssetPath, so a test can
// tell from the path which frame it got back.
VuldoPopulationFrameRowV01 Row(char kind, std::string owner, std::int32_t index) {
  return {.Kind = kind,
          .Owner = std::move(owner),
          .FrameIndex = index,
          .AssetPath = "Assets/p" + std::to_string(index),
          .PrismGuid = "00112233445566778899aabbccddeeff",
          .SourcePath = "vault/s",
          .SourceSha256 = std::string(64, 'a'),
          .DerivedPngSha256 = std::string(64, 'b'),
          .Width = 21,
          .Height = 160};
}

TEST(PopulationFrameCatalog, ReadsBackWhatItWrites) {
  const std::vector<VuldoPopulationFrameRowV01> rows = {Row('A', "VULDO-ACTOR-ANIMATION-RAT-V01", 0),
                                                        Row('I', "VULDO-ITEM-VISUAL-KEY-V01", 0)};
  const std::string text = Catalog::Write(rows);
  EXPECT_TRUE(text.starts_with("VULDO_POPULATION_FRAME_METADATA_V01\nA\tVULDO-ACTOR-ANIMATION-RAT-V01\t0\t"));
  // The extra newline adds neither a row nor a line: the header and two rows make 3.
  const VuldoPopulationFrameTextV01 read = Catalog::Parse(text + "\n");
  EXPECT_EQ(read.Rows, rows);
  EXPECT_EQ(read.Lines, 3);
}

TEST(PopulationFrameCatalog, RefusesAMissingHeaderAShortRowAndABadNumber) {
  const std::string header = "VULDO_POPULATION_FRAME_METADATA_V01\n";
  // With the header cut off, a well-formed row is left as the first line, so the error comes from
  // the missing header alone.
  const std::string good = Catalog::Write({Row('C', "FMGEN01.CFA", 0)}).substr(header.size());
  EXPECT_VULDO_ERROR(Catalog::Parse(good), ErrorKind::InvalidData, "POPULATION_FRAME_METADATA_SHAPE_CHANGED");
  // Three fields where a row has ten.
  EXPECT_VULDO_ERROR(Catalog::Parse(header + "C\tFMGEN01.CFA\t0\n"), ErrorKind::InvalidData,
                     "POPULATION_FRAME_METADATA_ROW_INVALID");
  // All ten fields are there, but the index has a letter after its digit. That is a Format error,
  // unlike the InvalidData of the other cases.
  EXPECT_VULDO_ERROR(Catalog::Parse(header + "C\tFMGEN01.CFA\t0x\ta\tb\tc\td\te\t1\t2\n"), ErrorKind::Format,
                     "POPULATION_FRAME_METADATA_NUMBER_INVALID");
  // The byte 0xFF cannot occur in UTF-8 text.
  EXPECT_VULDO_ERROR(Catalog::Parse(header + "C\t\xFF\t0\ta\tb\tc\td\te\t1\t2\n"), ErrorKind::InvalidData,
                     "POPULATION_FRAME_METADATA_ENCODING_INVALID");
}

TEST(PopulationFrameCatalog, GivesAnOwnersFramesInIndexOrderAsSeparateCopies) {
  // The rows go in as 0, 2, 1 and must come out as 0, 1, 2.
  const Frames frames({Row('C', "FMGEN01.CFA", 0), Row('C', "FMGEN01.CFA", 2), Row('C', "FMGEN01.CFA", 1)});
  json::Value first = frames.Require('C', "FMGEN01.CFA");
  ASSERT_EQ(first.Items().size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(first.Items()[i].Find("asset_path")->AsString(), "Assets/p" + std::to_string(i));
  EXPECT_EQ(first.Items()[0].Find("width")->AsInt64(), 21);
  EXPECT_EQ(first.Items()[0].Members().size(), 7u);
  // Writes into the returned value and asks again: the width is still 21, so a caller cannot
  // change the catalog through a result.
  first.Items()[0].Set("width", 1);
  EXPECT_EQ(frames.Require('C', "FMGEN01.CFA").Items()[0].Find("width")->AsInt64(), 21);
  // An owner without rows gives an empty list, not an error, and so does a known owner under
  // another kind.
  EXPECT_TRUE(frames.Require('C', "FMGEN02.CFA").Items().empty());
  EXPECT_TRUE(frames.Require('H', "FMGEN01.CFA").Items().empty());
}

TEST(PopulationFrameCatalog, RefusesAGapOrARepeatInAnOwnersFrames) {
  // Building the catalog from bad rows succeeds; only Require refuses them. GUARD01 repeats index
  // 1. GUARD02 has 1 and 2, which follow each other but do not start at 0.
  const Frames frames({Row('G', "GUARD01.CFA", 0), Row('G', "GUARD01.CFA", 1), Row('G', "GUARD01.CFA", 1),
                       Row('G', "GUARD02.CFA", 1), Row('G', "GUARD02.CFA", 2)});
  EXPECT_VULDO_ERROR(frames.Require('G', "GUARD01.CFA"), ErrorKind::InvalidData,
                     "POPULATION_FRAME_INDEX_SEQUENCE_INVALID:G\nGUARD01.CFA");
  EXPECT_VULDO_ERROR(frames.Require('G', "GUARD02.CFA"), ErrorKind::InvalidData,
                     "POPULATION_FRAME_INDEX_SEQUENCE_INVALID:G\nGUARD02.CFA");
}

TEST(PopulationFrameCatalog, ListsAndCountsTheOwnersOfAKind) {
  const Frames frames({Row('C', "MLGEN01D.CFA", 0), Row('C', "FMGEND01.CFA", 0), Row('C', "FMGEN05.CFA", 0),
                       Row('C', "FMGEN05.CFA", 1), Row('H', "01AXE.CFA", 0)});
  // The names come back once each and in byte order: FMGEN05 precedes FMGEND01 because '0' sorts
  // before 'D'.
  EXPECT_EQ(frames.Identifiers('C'),
            (std::vector<std::string>{"FMGEN05.CFA", "FMGEND01.CFA", "MLGEN01D.CFA"}));
  // Count gives rows, not owners: three owners, one of them with two frames, make 4.
  EXPECT_EQ(frames.Count('C'), 4);
  EXPECT_EQ(frames.Count('H'), 1);
  EXPECT_TRUE(frames.Identifiers('G').empty());
  EXPECT_EQ(frames.Count('G'), 0);
}

TEST(PopulationFrameCatalog, NamesTheFolderOfEachOwner) {
  const struct {
    char Kind;
    const char* Owner;
    const char* Folder;
  } cases[] = {
      {'A', "VULDO-ACTOR-ANIMATION-LIZARD_MAN-V01", "Actors/Lizard_Man"},
      {'H', "01AXE.CFA", "Humanoids/Components/01AXE"},
      {'F', "GUARD1D.IMG", "Npcs/Fixed/GUARD1D"},
      {'C', "FMGEN01.CFA", "Npcs/GeneratedCitizens/FMGEN01"},
      {'G', "GUARD06.CFA", "Npcs/Guards/GUARD06"},
      {'I', "VULDO-ITEM-VISUAL-TREASRE2-V01", "Items/TREASRE2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Owner);
    EXPECT_EQ(Catalog::OwnerFolder(c.Kind, c.Owner), c.Folder);
  }
  // The identifier has the right form, but the creature in it is not known, so the form alone is
  // not enough.
  EXPECT_VULDO_ERROR(Catalog::OwnerFolder('A', "VULDO-ACTOR-ANIMATION-DRAGON-V01"), ErrorKind::Argument,
                     "ARGUMENT_INVALID");
  // The frame index is padded to three digits, so 7 becomes frame007. With no index, as in the
  // next case, the whole frame suffix is left out.
  EXPECT_EQ(
      Catalog::FrameAssetPath('A', "VULDO-ACTOR-ANIMATION-SNOW_WOLF-V01", "SNOWWOLF3", "0123456789abcdef", 7),
      "Assets/Vuldo/ClassicOriginal/Population/Textures/Actors/Snow_Wolf/"
      "SNOWWOLF3__texture-v2-0123456789abcdef__frame007.png");
  EXPECT_EQ(Catalog::FrameAssetPath('F', "GUARD2M.IMG", "GUARD2M", "fedcba9876543210", std::nullopt),
            "Assets/Vuldo/ClassicOriginal/Population/Textures/Npcs/Fixed/GUARD2M/"
            "GUARD2M__texture-v2-fedcba9876543210.png");
  // The same digest as above in capitals is refused, not lowered.
  EXPECT_VULDO_ERROR(Catalog::FrameAssetPath('F', "GUARD2M.IMG", "GUARD2M", "FEDCBA9876543210", std::nullopt),
                     ErrorKind::Argument, "ARGUMENT_INVALID");
}

}  // namespace
}  // namespace vuldo
