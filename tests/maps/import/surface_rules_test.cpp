/*
 * Pins the rules that turn map families, surface kinds and raw cell bits into elevations,
 * colliders, transparency modes, platform sizes, upper block counts and asset names. Family
 * matching differs between the rules, so one family may count as wilderness for one rule and not
 * for another. The expected numbers are fixed results, and most tests are direct calls that share
 * no state.
 */
#include "maps/import/surface_rules.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;

// Wet and lava chasms take their depth from the family: -10 for the two wild families, -50 for
// settlement and city names, -25 for the story dungeon. A dry chasm is -80 in both families tried,
// and a plain floor gives 0.
TEST(SurfaceRules, ChasmElevationsFollowTheFamilyTextsOfEachChasm) {
  const struct {
    std::string_view Family;
    std::string_view Kind;
    std::int32_t Expected;
  } cases[] = {
      {"WILDERNESS_COMPOSITION_BASE", "WetChasm", -10},
      {"WILD_DUNGEON", "LavaChasm", -10},
      {"SETTLEMENT_TOWN", "WetChasm", -50},
      {"CITY_WALL_TEMPLATE", "WetChasm", -50},
      {"CITY_SETTLEMENT_TEMPLATE", "LavaChasm", -50},
      {"FIXED_STORY_DUNGEON", "WetChasm", -25},
      {"WILDERNESS_COMPOSITION_BASE", "DryChasm", -80},
      {"SETTLEMENT_TOWN", "DryChasm", -80},
      {"FIXED_STORY_DUNGEON", "Floor", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Importer::ResolveChasmElevationVuldoUnits(c.Family, c.Kind), c.Expected)
        << c.Family << " " << c.Kind;
  }
}

TEST(SurfaceRules, ChasmFloorsGainTheirLiquidAndFlagsOnceAndOtherSurfacesStayAsTheyAre) {
  VuldoNormalizedSurfaceDescriptor wet;
  wet.Kind = "WetChasm";
  wet = Importer::NormalizeChasmDescriptor("SETTLEMENT_TOWN", wet);
  EXPECT_EQ(wet.FloorElevationVuldoUnits, -50);
  EXPECT_EQ(wet.LiquidSurfaceElevationVuldoUnits, -50);
  // The liquid's surface lies level with the floor elevation and its bottom two units lower: -50 -
  // 2 = -52.
  EXPECT_EQ(wet.LiquidBottomElevationVuldoUnits, -52);
  EXPECT_EQ(wet.LiquidFamilyId, "VULDO_LIQUID_WET_CHASM_WATER");
  EXPECT_EQ(wet.SurfaceAnimationFamilyId, "VULDO_ANIMATION_WATERANI_RCI");
  EXPECT_EQ(wet.PresentationFlags,
            (std::vector<SharedText>{"CHASM", "LIQUID", "DISTANCE_LIT", "TRAVERSABLE"}));
  // A second pass must change nothing. Appending the flags again, or lowering the bottom once
  // more, would break this equality.
  EXPECT_EQ(Importer::NormalizeChasmDescriptor("SETTLEMENT_TOWN", wet), wet);

  VuldoNormalizedSurfaceDescriptor lava;
  lava.Kind = "LavaChasm";
  lava = Importer::NormalizeChasmDescriptor("FIXED_STORY_DUNGEON", lava);
  EXPECT_EQ(lava.FloorElevationVuldoUnits, -25);
  // Lava gets an animation but no liquid family, so the presence of an animation cannot be used to
  // detect a liquid.
  EXPECT_FALSE(lava.LiquidFamilyId);
  EXPECT_EQ(lava.SurfaceAnimationFamilyId, "VULDO_ANIMATION_LAVAANI_RCI");
  EXPECT_EQ(lava.PresentationFlags.front(), "CHASM");

  VuldoNormalizedSurfaceDescriptor floor;
  floor.Kind = "Floor";
  // A nonzero elevation makes this case meaningful: the elevation lookup returns 0 for Floor, so
  // writing its result into the descriptor would lose the 7.
  floor.FloorElevationVuldoUnits = 7;
  EXPECT_EQ(Importer::NormalizeChasmDescriptor("WILDERNESS_X", floor), floor);
}

// Bit 8 is 0x0100, the only difference between 0x9001 and 0x9101 and between 0xA001 and 0xA101.
// Its meaning is opposite for the two kinds, while an ordinary wall stays solid with the bit set.
TEST(SurfaceRules, BitEightTurnsATransparentWallsColliderOffAndAnEdgesOn) {
  EXPECT_TRUE(Importer::ResolveMap1ColliderEnabled("TransparentWall", 0x9001));
  EXPECT_FALSE(Importer::ResolveMap1ColliderEnabled("TransparentWall", 0x9101));
  EXPECT_FALSE(Importer::ResolveMap1ColliderEnabled("Edge", 0xA001));
  EXPECT_TRUE(Importer::ResolveMap1ColliderEnabled("Edge", 0xA101));
  EXPECT_TRUE(Importer::ResolveMap1ColliderEnabled("Wall", 0x0101));
}

TEST(SurfaceRules, CutOutAssetsAreTheExactLaundryNamesAndTablesInAnyCaseOrFolder) {
  EXPECT_TRUE(Importer::IsSourceLaundryCutoutAsset("TLAUNDR2.IMG"));
  EXPECT_FALSE(Importer::IsSourceLaundryCutoutAsset("laundry.img"));
  // The part from # on is ignored, and both slash styles separate folders. The remaining name must
  // match whole, so TABLES.IMG fails.
  EXPECT_TRUE(Importer::IsSourceTableCutoutAsset("table.img#3"));
  EXPECT_TRUE(Importer::IsSourceTableCutoutAsset("ART/FURNITURE\\TABLE.IMG"));
  EXPECT_FALSE(Importer::IsSourceTableCutoutAsset("TABLES.IMG"));
  EXPECT_FALSE(Importer::IsSourceTableCutoutAsset(""));
  EXPECT_EQ(Importer::ResolveSourceVoxelTransparencyMode("Wall", "table.img#3"), "INDEX_0_BINARY_CUTOUT");
  EXPECT_EQ(Importer::ResolveSourceVoxelTransparencyMode("Wall", "laundry.img"), "OPAQUE");
  EXPECT_EQ(Importer::ResolveMap1TransparencyMode("Edge"), "INDEX_0_BINARY_CUTOUT");
  EXPECT_EQ(Importer::ResolveMap1TransparencyMode("Raised"), "OPAQUE");
}

TEST(SurfaceRules, RaisedPlatformsTakeTheTablesOfTheirFamily) {
  using Metrics = std::pair<std::int32_t, std::int32_t>;
  // The same indices give different sizes by family. CITY_SETTLEMENT_TEMPLATE shares the story
  // dungeon's 62 and 19 here, although its chasms are as deep as a settlement's.
  EXPECT_EQ(Importer::ResolveRaisedPlatformMetricsVuldoUnits("SETTLEMENT_CITY", 5, 2), Metrics(200, 16));
  EXPECT_EQ(Importer::ResolveRaisedPlatformMetricsVuldoUnits("WILDERNESS_COMPOSITION_BASE", 5, 2),
            Metrics(60, 24));
  EXPECT_EQ(Importer::ResolveRaisedPlatformMetricsVuldoUnits("WILDERNESS_COMPOSITION_BASE", 7, 15),
            Metrics(84, 24));
  EXPECT_EQ(Importer::ResolveRaisedPlatformMetricsVuldoUnits("FIXED_STORY_DUNGEON", 5, 2), Metrics(62, 19));
  EXPECT_EQ(Importer::ResolveRaisedPlatformMetricsVuldoUnits("CITY_SETTLEMENT_TEMPLATE", 5, 2),
            Metrics(62, 19));
  // The results fit three quarters rounded downward: -16 becomes -12, and -1 becomes -1 because
  // -0.75 rounds down. Truncating toward zero would give 0 for the latter.
  EXPECT_EQ(Importer::ScaleWildernessRaisedValue(-16), -12);
  EXPECT_EQ(Importer::ScaleWildernessRaisedValue(-1), -1);
  // The first index stops at 7, as 7 is accepted above and 8 is refused. A negative second index
  // is refused with the same text, so neither can read outside its table.
  EXPECT_VULDO_ERROR(Importer::ResolveRaisedPlatformMetricsVuldoUnits("X", 8, 0),
                     ErrorKind::ArgumentOutOfRange,
                     "Raised-platform source indices are outside their exact table domains.");
  EXPECT_VULDO_ERROR(Importer::ResolveRaisedPlatformMetricsVuldoUnits("X", 0, -1),
                     ErrorKind::ArgumentOutOfRange,
                     "Raised-platform source indices are outside their exact table domains.");
}

TEST(SurfaceRules, EdgeOffsetsAndUpperStacksComeFromTheirBits) {
  // Places the step number 3 in the bits from 9 upward. The expected offsets fit 3 * 32 - 8 = 88
  // for town and wilderness and 3 * 8 = 24 for the dungeon.
  const std::int32_t step3 = 0xA000 | (3 << 9);
  EXPECT_EQ(Importer::ResolveEdgeVerticalOffsetVuldoUnits("SETTLEMENT_TOWN", step3), 88);
  EXPECT_EQ(Importer::ResolveEdgeVerticalOffsetVuldoUnits("WILDERNESS_COMPOSITION_BASE", step3), 88);
  EXPECT_EQ(Importer::ResolveEdgeVerticalOffsetVuldoUnits("FIXED_STORY_DUNGEON", step3), 24);
  EXPECT_EQ(Importer::ResolveEdgeVerticalOffsetVuldoUnits("SETTLEMENT_TOWN", 0xA000), -8);
  // WILD_DUNGEON has no -8 base, unlike the town at step 0, so here it goes with the dungeons
  // although its chasms use the wilderness depth.
  EXPECT_EQ(Importer::ResolveEdgeVerticalOffsetVuldoUnits("WILD_DUNGEON", 0xA000), 0);
  // The four values show two independent bits on top of a base of one: 0x0080 adds one block and
  // 0x8000 adds two, so 0x8081 gives 1 + 1 + 2 = 4.
  EXPECT_EQ(Importer::ResolveMap2UpperBlockCount(0x8081), 4);
  EXPECT_EQ(Importer::ResolveMap2UpperBlockCount(0x0081), 2);
  EXPECT_EQ(Importer::ResolveMap2UpperBlockCount(0x8001), 3);
  EXPECT_EQ(Importer::ResolveMap2UpperBlockCount(0x0001), 1);
}

TEST(SurfaceRules, AssetsAndIdentitiesComeFromTheFirstNamedEntry) {
  LayerReferenceMetadata reference;
  // Has a role but no entry, so it stands first in the list to prove that the search goes on to
  // the next texture.
  TextureReferenceMetadata unnamed{.Role = "Side"};
  TextureReferenceMetadata named{.Role = "Ceiling",
                                 .Entry = TextureEntryMetadata{.Filename = "Cap.set", .SetIndex = 3}};
  reference.Textures = {unnamed, named};
  EXPECT_EQ(Importer::SourceAsset(reference), "Cap.set");
  // A texture without a name falls back to the search through its whole reference. The asset keeps
  // its spelling, whereas the identity below is upper-cased and carries the set index.
  EXPECT_EQ(Importer::SourceAsset(&reference.Textures[0], reference), "Cap.set");
  EXPECT_EQ(Importer::TextureIdentity(&reference.Textures[1]), "CAP.SET#frame:3");
  EXPECT_EQ(Importer::TextureIdentity(&reference.Textures[0]), "UNRESOLVED_EXPLICIT");
  // A null texture is valid input and gives the same marker as one without an entry.
  EXPECT_EQ(Importer::TextureIdentity(nullptr), "UNRESOLVED_EXPLICIT");

  LayerReferenceMetadata flat;
  flat.Flat = FlatReferenceMetadata{.FlatIndex = 1, .Entry = FlatEntryMetadata{.Filename = "RAT.DFA"}};
  EXPECT_EQ(Importer::SourceAsset(flat), "RAT.DFA");
  EXPECT_EQ(Importer::SourceAsset(LayerReferenceMetadata{}), "UNRESOLVED");
}

}  // namespace
}  // namespace vuldo
