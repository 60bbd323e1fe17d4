/*
 * Checks the functions that serve fixed sets of original pictures, palettes and text by member
 * name. Extras supplies small archive members and one loose level file, and each test opens a
 * VisualCopy on them before calling the functions. Expected pixels are rebuilt from the same
 * Picture calls, so a served result is compared with what was stored. Several tests end by
 * checking that the provider's lease count is back at zero, after refusals as well as successes.
 */
#include "visuals/fixed_visuals.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/png/png_reader.h"
#include "encoders/animation_writers.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/still_writers.h"
#include "support/error_matchers.h"
#include "visual_copy.h"
#include "visuals/active_provider.h"
#include "visuals/frame_composition.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace visuals = VuldoOriginalVisualsV01;

// Indices count up from `first`, row by row, and wrap at 256: with `first` 100, pixel 156 has
// index 0. A pixel's expected index can therefore be worked out from its position.
IndexedPictureToWrite Picture(std::int32_t width, std::int32_t height, std::uint8_t first, std::int32_t x = 0,
                              std::int32_t y = 0) {
  IndexedPictureToWrite picture{width, height, x, y, {}};
  for (std::int32_t i = 0; i < width * height; ++i)
    picture.Indices.push_back(static_cast<std::uint8_t>(first + i));
  return picture;
}

// A palette is 256 colours of three bytes, and here all 768 bytes are equal.
Bytes Filled(std::uint8_t value) { return Bytes(768, value); }

// Index 0 transparent, the rest drawn with `palette`.
Bytes Cutout(const IndexedPictureToWrite& picture, const Bytes& palette) {
  Bytes rgba;
  for (const std::uint8_t i : picture.Indices) {
    // Index 0 loses only its alpha and keeps the RGB bytes of palette colour 0. A picture placed
    // on a larger canvas is different, since its index 0 pixels are all zero.
    rgba.insert(rgba.end(),
                {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], std::uint8_t(i == 0 ? 0 : 255)});
  }
  return rgba;
}

RgbaImage Png(const Bytes& png) { return DecodePngRgba(png, 1 << 22); }

// Each member here backs at least one call below. BOATQURT.IMG is left out, which gives the boat
// test a name that is accepted but has no source.
testing::VisualCopyExtras Extras() {
  testing::VisualCopyExtras extras;
  Bytes daytime(768);
  // The two values show both sides of the cap when expanded: 10 × 4 = 40, while 64 × 4 = 256
  // becomes 255.
  daytime[0] = 10;
  daytime[1] = 64;
  extras.ArchiveMembers = {
      {"SUN.IMG", WriteImg(Picture(2, 2, 0), 0)},
      {"DAYTIME.COL", WriteCol(daytime)},
      {"BOATSIDE.IMG", WriteImg(Picture(3, 1, 0, 5, 6), 0)},
      {"MSSHIRT.IMG", WriteImg(Picture(2, 2, 0, 100, 40), 0)},
      {"CHARSHT.COL", WriteCol(Filled(30))},
      {"SPELLMKR.IMG", WriteImg(Picture(320, 200, 0), 0, testing::VisualCopy::SixBitPalette())},
      {"CHARSPEL.IMG", WriteImg(Picture(320, 200, 2), 0, testing::VisualCopy::SixBitPalette())},
      {"SPELLMKR.TXT", Bytes{'F', 'i', 'r', 'e', 0xE9, '\n'}},
      {"AUTOMAP.IMG", WriteImg(Picture(320, 200, 0), 0, testing::VisualCopy::SixBitPalette())},
      {"CITY.IMG", WriteRawImg("CITY.IMG", Picture(16, 11, 0))},
      {"MUSIC1.DFA", WriteDfa(std::vector{Picture(2, 1, 7), Picture(2, 1, 9)})},
      {"PRINCE.IMG", WriteImg(Picture(1, 2, 4), 0)},
      {"FLOOR.SET", WriteSet(std::vector{Picture(64, 64, 0), Picture(64, 64, 100)})},
  };
  InfToWrite info;
  // One entry covers both pictures of the set, which gives them texture numbers 0 and 1.
  info.Floors = {{.Filename = "FLOOR.SET", .SetCount = 2}};
  const std::string text = WriteInf(info);
  extras.LooseFiles = {{"LEVEL1.INF", Bytes(text.begin(), text.end())}};
  return extras;
}

TEST(OriginalVisuals, ServeSkyFramesAndPalettes) {
  testing::VisualCopy copy(Extras());
  // The folder is dropped and the case ignored, as the reported member name shows.
  const auto sun = visuals::RequireActiveOriginalSkyFrame("sky/sun.img", 0, true);
  EXPECT_EQ(sun.SourceMember, "SUN.IMG");
  EXPECT_EQ(sun.Indices, Picture(2, 2, 0).Indices);
  // PAL.COL holds 6-bit values, so the first candidate comes back expanded.
  EXPECT_EQ(sun.PaletteRgb, testing::VisualCopy::Expanded());
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalSkyFrame("STAR9.IMG", 0, true), ErrorKind::InvalidData,
                     "ORIGINAL_SKY_SOURCE_MEMBER_UNOWNED:STAR9.IMG");
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalSkyFrame("SUN.IMG", -1, true), ErrorKind::InvalidData,
                     "ORIGINAL_SKY_FRAME_INDEX_INVALID:SUN.IMG:-1:1");

  const Bytes expanded = visuals::RequireActiveOriginalSkyPalette("DAYTIME.COL");
  EXPECT_EQ(expanded[0], 40);
  EXPECT_EQ(expanded[1], 255);
  // The raw variant returns the stored byte, 64, where the expanded one returned 255.
  EXPECT_EQ(visuals::RequireActiveOriginalSkyPaletteRaw("daytime.col")[1], 64);
  // PAL.COL does colour the sky frame above, but it may not be asked for as a sky palette.
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalSkyPalette("PAL.COL"), ErrorKind::InvalidData,
                     "ORIGINAL_SKY_PALETTE_UNOWNED:PAL.COL");
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

TEST(OriginalVisuals, ServeBoatsWithTheirIdentities) {
  testing::VisualCopy copy(Extras());
  const auto boat = visuals::RequireActiveOriginalBoatVisual("BOATSIDE.IMG");
  // The offsets 5 and 6 are reported beside the pixels and do not move them, so the picture keeps
  // its stored size of 3 × 1.
  EXPECT_EQ(boat.Rgba32, Cutout(Picture(3, 1, 0), testing::VisualCopy::Expanded()));
  EXPECT_EQ(boat.XOffset, 5);
  // The two digests cover different things: this one the size and drawn pixels, SourceSha256 the
  // member's bytes as stored.
  EXPECT_EQ(boat.NormalizedRgbaSha256, ComputeNormalizedRgbaHash(3, 1, boat.Rgba32));
  EXPECT_EQ(boat.SourceSha256, Sha256HexLower(WriteImg(Picture(3, 1, 0, 5, 6), 0)));
}

TEST(OriginalVisuals, RefuseMembersOutsideTheirSets) {
  testing::VisualCopy copy(Extras());
  // SHIP.IMG is not a boat member at all and gives InvalidData. BOATQURT.IMG below passes that
  // check and fails later, with FileNotFound, because nothing is stored under it.
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalBoatVisual("SHIP.IMG"), ErrorKind::InvalidData,
                     "ORIGINAL_BOAT_SOURCE_MEMBER_UNOWNED:SHIP.IMG");
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalBoatVisual("BOATQURT.IMG"), ErrorKind::FileNotFound,
                     "ORIGINAL_BOAT_SOURCE_MISSING");
  // Garments are asked for by bare name, so the extension makes this an Argument error even though
  // the member exists.
  EXPECT_VULDO_ERROR(visuals::RequireActivePaperDollGarmentPng("MSSHIRT.IMG"), ErrorKind::Argument,
                     "PAPER_DOLL_GARMENT_SOURCE_INVALID");
  // Unlike the sky frames, icons do not lose a leading folder. The whole path is upper-cased,
  // compared with the set and refused.
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalWorldMapIconPng("icons/city.img"), ErrorKind::InvalidData,
                     "ORIGINAL_WORLD_MAP_ICON_SOURCE_UNOWNED:ICONS/CITY.IMG");
  // CITY.IMG is stored and is a valid map icon, but the sets are separate and it is no quest item.
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalQuestItemPng("CITY.IMG"), ErrorKind::InvalidData,
                     "ORIGINAL_QUEST_ITEM_SOURCE_UNOWNED:CITY.IMG");
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalTavernMusicianPng("MUSIC3.DFA"), ErrorKind::InvalidData,
                     "ORIGINAL_TAVERN_MUSICIAN_SOURCE_UNOWNED:MUSIC3.DFA");
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalCaptivePng("prince.dfa"), ErrorKind::InvalidData,
                     "ORIGINAL_QUEST_CAPTIVE_SOURCE_UNOWNED:PRINCE.DFA");
  // A chasm word is refused before any lease is taken.
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalFloorVisual("LEVEL1.INF", std::string(64, 'a'), 0, 0x0D05),
                     ErrorKind::InvalidData, "TERRAIN_NORMAL_FLOOR_WORD_REQUIRED");
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

TEST(OriginalVisuals, DrawTheFloorOfAWordThroughItsLevelsInfo) {
  testing::VisualCopy copy(Extras());
  // The digest is taken from the file on disk, because the floor call compares it with the level's
  // info file before using that file.
  const std::string digest = Sha256Hex(ReadFileBytes(copy.SourceRoot() / "LEVEL1.INF", 1 << 20));
  // Texture 1 of the INF is the second image of FLOOR.SET.
  const auto floor = visuals::RequireActiveOriginalFloorVisual("LEVEL1.INF", digest, 0, 0x0100);
  EXPECT_EQ(floor.TextureIdentity, "FLOOR.SET#frame:1");
  EXPECT_EQ(floor.Width, 64);
  // Pixel 156 of this picture has index 0, since 100 + 156 wraps. Cutout makes such pixels
  // transparent, and the loop below turns them opaque again.
  Bytes expected = Cutout(Picture(64, 64, 100), testing::VisualCopy::Expanded());
  for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;  // floors are opaque
  EXPECT_EQ(floor.Rgba32, expected);
  EXPECT_VULDO_ERROR(visuals::RequireActiveOriginalFloorVisual("LEVEL1.INF", std::string(64, 'A'), 0, 0x0100),
                     ErrorKind::InvalidData, "TERRAIN_SOURCE_INFO_IDENTITY_MISMATCH");
}

TEST(OriginalVisuals, DrawTheGarmentsOnTheCanvasWithTheSheetPaletteAsStored) {
  testing::VisualCopy copy(Extras());
  const RgbaImage shirt = Png(visuals::RequireActivePaperDollGarmentPng("msshirt"));
  ASSERT_EQ(shirt.Width, 320);
  ASSERT_EQ(shirt.Height, 200);
  const auto pixel = [&](int x, int y) {
    // Four bytes a pixel on rows of 320: (101, 40) starts at (40 × 320 + 101) × 4 = 51604.
    const auto at = static_cast<std::size_t>((y * 320 + x) * 4);
    return Bytes(shirt.Rgba.begin() + at, shirt.Rgba.begin() + at + 4);
  };
  EXPECT_EQ(pixel(100, 40), (Bytes{0, 0, 0, 0}));  // index 0
  // The shirt's offsets put its index 1 here. CHARSHT.COL holds 30 in every byte and is used
  // unexpanded; expansion would have given 120.
  EXPECT_EQ(pixel(101, 40), (Bytes{30, 30, 30, 255}));
  // Outside the garment the canvas stays clear.
  EXPECT_EQ(pixel(0, 0), (Bytes{0, 0, 0, 0}));
}

TEST(OriginalVisuals, ServeTheSpellScreensTextAutomapPaletteAndSmallPictures) {
  testing::VisualCopy copy(Extras());
  // These pictures carry 6-bit palettes and are scaled by 255 / 63, not multiplied by four. The
  // top value 63 thus becomes 255 instead of 252. Byte 15 is the red of colour 5, because 5 × 3 =
  // 15.
  const Bytes six = testing::VisualCopy::SixBitPalette();
  const RgbaImage spellmaker = Png(visuals::RequireActiveOriginalSpellmakerPng());
  ASSERT_EQ(spellmaker.Width, 320);
  // Pixel 5 is index 5, drawn with the picture's own palette scaled from 6 bits.
  EXPECT_EQ(spellmaker.Rgba[5 * 4], six[15] * 255 / 63);
  EXPECT_EQ(spellmaker.Rgba[5 * 4 + 3], 255);
  // The spell book starts two indices further on, so its pixel 5 is index 7.
  const RgbaImage spellbook = Png(visuals::RequireActiveOriginalSpellbookPng());
  ASSERT_EQ(spellbook.Height, 200);
  EXPECT_EQ(spellbook.Rgba[5 * 4], six[21] * 255 / 63);
  // The stored byte 0xE9 lies outside ASCII and comes back as '?'.
  EXPECT_EQ(visuals::RequireActiveOriginalSpellDescriptionText(), "Fire?\n");
  EXPECT_EQ(visuals::RequireActiveOriginalAutomapPaletteRgb()[15], six[15] * 255 / 63);

  // The small pictures below bring no palette of their own and are drawn with the expanded
  // PAL.COL.
  const Bytes expanded = testing::VisualCopy::Expanded();
  // The icons are stored without a header at their fixed size.
  EXPECT_EQ(Png(visuals::RequireActiveOriginalWorldMapIconPng("city.img")).Rgba,
            Cutout(Picture(16, 11, 0), expanded));
  // MUSIC1.DFA holds two frames, starting at index 7 and index 9, and the first one is served.
  EXPECT_EQ(Png(visuals::RequireActiveOriginalTavernMusicianPng("MUSIC1.DFA")).Rgba,
            Cutout(Picture(2, 1, 7), expanded));
  EXPECT_EQ(Png(visuals::RequireActiveOriginalCaptivePng("PRINCE.IMG")).Rgba,
            Cutout(Picture(1, 2, 4), expanded));
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

}  // namespace
}  // namespace vuldo
