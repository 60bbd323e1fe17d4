/*
 * Checks the material catalog from a single asset key up to the whole text: reading the frame
 * number, refusing a malformed row, and writing rows and parsing them back. One well-formed row is
 * the base of the last three tests, which change it or its written line one step at a time. Each
 * test builds its own copy, so they share no state and run in any order.
 */
#include "compilers/presentation/material_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Catalog = VuldoPresentationMaterialCatalogV01;
using Row = VuldoPresentationMaterialRowV01;

// The fields agree with each other: FRAME_007 in the key is frame:7 in the identity, and the text
// before "#" is the source member. Editing one of them alone is enough to make the row
// inconsistent.
Row AtlasRow() {
  return {.AssetKey = "Vuldo/ClassicOriginal/Atlas/Textures/WALL01__FRAME_007__OPAQUE.png",
          .TextureIdentity = "WALL01.SET#frame:7",
          .SourceMember = "WALL01.SET",
          .SourceSha256 = std::string(64, 'a'),
          .DerivedPngSha256 = std::string(64, '0'),
          .TransparencyMode = "OPAQUE",
          .TextureGuid = std::string(32, 'b'),
          .MaterialGuid = std::string(32, 'c')};
}

TEST(MaterialCatalog, ReadsTheFrameNumberOfAnAssetKey) {
  const struct {
    const char* Key;
    int Frame;
  } cases[] = {
      {"A/B/WALL__FRAME_007__OPAQUE.png", 7},
      {"A/B/wall_frame_12.png", 12},
      {"A/B/DOOR_Frame_00.png", 0},
      {"A/_FRAME_9/DOOR_FRAME_3.png", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Catalog::FrameNumber(c.Key), c.Frame);
  }
  // A key without the frame marker gets the MISSING code; a marker without a usable number after
  // it gets INVALID.
  EXPECT_VULDO_ERROR(Catalog::FrameNumber("A/B/WALL.png"), ErrorKind::InvalidData,
                     "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_MISSING:A/B/WALL.png");
  EXPECT_VULDO_ERROR(Catalog::FrameNumber("A/B/WALL_FRAME_x1.png"), ErrorKind::InvalidData,
                     "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_INVALID:A/B/WALL_FRAME_x1.png");
  // All digits, but above 2147483647, the top of a 32-bit int, so the number has to be refused and
  // not wrapped.
  EXPECT_VULDO_ERROR(Catalog::FrameNumber("A/B/WALL_FRAME_99999999999.png"), ErrorKind::InvalidData,
                     "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_INVALID:A/B/WALL_FRAME_99999999999.png");
}

TEST(MaterialCatalog, RefusesARowThatBreaksTheFormOfAField) {
  const std::string code = "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_VALUE_INVALID:";
  // Shows that the base row passes, so a refusal below comes from the one changed field.
  EXPECT_NO_THROW(Catalog::CheckRow(AtlasRow()));
  const struct {
    const char* Name;
    void (*Break)(Row&);
  } cases[] = {
      {"outside both folders", [](Row& r) { r.AssetKey = "Vuldo/Other/WALL01__FRAME_007.png"; }},
      {"climbs out",
       [](Row& r) { r.AssetKey = "Vuldo/ClassicOriginal/Atlas/Textures/../WALL01__FRAME_007.png"; }},
      {"not a picture",
       [](Row& r) { r.AssetKey = "Vuldo/ClassicOriginal/Atlas/Textures/WALL01__FRAME_007.bmp"; }},
      {"another frame", [](Row& r) { r.TextureIdentity = "WALL01.SET#frame:8"; }},
      {"another member", [](Row& r) { r.SourceMember = "WALL02.SET"; }},
      {"upper-case digest", [](Row& r) { r.SourceSha256 = std::string(64, 'A'); }},
      {"short id", [](Row& r) { r.MaterialGuid = std::string(31, 'c'); }},
      {"unknown mode", [](Row& r) { r.TransparencyMode = "ALPHA"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Row row = AtlasRow();
    c.Break(row);
    // The message ends with the key of the changed row, so it is put together after Break has run.
    EXPECT_VULDO_ERROR(Catalog::CheckRow(row), ErrorKind::InvalidData, code + row.AssetKey);
  }
}

TEST(MaterialCatalog, ReadsBackWhatItWrites) {
  Row cutout = AtlasRow();
  cutout.AssetKey = "Vuldo/ClassicOriginal/Presentation/Textures/Cutout/WALL01__FRAME_07.png";
  cutout.TransparencyMode = "INDEX_0_BINARY_CUTOUT";
  const std::vector<Row> rows = {AtlasRow(), cutout};
  const std::string text = Catalog::Write(rows);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  // Eight fields need seven tabs, and two rows make 2 * 7 = 14.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 14);
  // The extra newlines show that Parse skips empty lines at both ends.
  EXPECT_EQ(Catalog::Parse("\n" + text + "\n"), rows);
}

TEST(MaterialCatalog, RefusesALineWithoutEightFilledFields) {
  const std::string line = Catalog::Write({AtlasRow()});
  const std::string seven = line.substr(0, line.rfind('\t')) + "\n";
  // The eighth field is present but holds just a space, which counts as unfilled.
  const std::string blank = line.substr(0, line.rfind('\t')) + "\t \n";
  // The third text drops the newline before it adds a ninth field, so the line stays one line.
  for (const std::string& text : {seven, blank, line.substr(0, line.size() - 1) + "\textra\n"})
    EXPECT_VULDO_ERROR(Catalog::Parse(text), ErrorKind::InvalidData,
                       "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_ROW_INVALID");
}

}  // namespace
}  // namespace vuldo
